-- The stored procedures of the store database, in their current texts.
-- Statement delimiter: $$. The dated upgrade re-creates some of them from the
-- texts in this file, so each stays one DROP and one CREATE statement.
--
-- Stock-card procedures: every quantity written is in the item's base unit. A
-- line in another unit counts jumlahkonv * jumlahasli of its barang_satuan row
-- (factor 1 for the base unit and for a unit without a row). The stock before a
-- document is the item's balance in the warehouse without the rows this call
-- writes, so two lines of one item both see the balance before the document. The
-- balance is read from kartu_stok_saldo (kept by the card's triggers) when it
-- stands for the card as it is, else summed from the card.
-- Values are read with SELECT ... INTO, never SET v = (SELECT ...): the server
-- reads a SET's subquery with shared row locks, which also lock neighbouring
-- stock-card rows of other items and deadlock stations posting at once.

-- The documents waiting for their journal, as posting takes them: only those
-- whose own posting is done (cash entries have none), a payment or receipt once
-- with the sum of its means, purchases and sales with the header percent
-- discount, a return line valued once against the returned document's first line
-- of its item, in that line's unit.
DROP PROCEDURE IF EXISTS `datajurnalpending`$$
CREATE PROCEDURE `datajurnalpending`(IN `_nama` VARCHAR(20), IN `_posted` TINYINT, IN `_bytanggal` TINYINT,
                                     IN `_tgl1` DATE, IN `_tgl2` DATE)
BEGIN
  SET _posted = IFNULL(_posted, 0);
  SET _bytanggal = IFNULL(_bytanggal, 0);
  IF _nama = 'penyesuaianstok' THEN
    SELECT s.nostoktaking AS id, s.tanggal, s.nostoktaking AS nomor, s.posting_ak AS posted, s.nojurnal,
           'Penyesuaian stok barang' AS keterangan, d.qty * d.harga AS nominal
      FROM stoktaking s
      JOIN stoktaking_detail d ON d.nostoktaking = s.nostoktaking
     WHERE s.idtipe <> 1 AND d.qty <> 0 AND s.posting = 1 AND IFNULL(s.posting_ak, 0) = _posted
       AND (_bytanggal = 0 OR CAST(s.tanggal AS DATE) BETWEEN _tgl1 AND _tgl2)
     ORDER BY s.tanggal, s.nostoktaking;
  ELSEIF _nama = 'pembelian' THEN
    SELECT b.nofaktur AS id, b.tanggal, b.nonota AS nomor, b.posting_ak AS posted, b.nojurnal,
           'Pembelian barang dagang' AS keterangan,
           IFNULL(b.subtotal, 0) + IFNULL(b.pajaknominal, 0) - IFNULL(b.disknominal, 0) - IFNULL(b.disknilai, 0)
             - IFNULL(b.diskabcnominal, 0) + IFNULL(b.biayaangkut, 0) AS nominal
      FROM beli b
     WHERE IFNULL(b.subtotal, 0) + IFNULL(b.pajaknominal, 0) - IFNULL(b.disknominal, 0) - IFNULL(b.disknilai, 0)
             - IFNULL(b.diskabcnominal, 0) <> 0
       AND b.posting = 1 AND IFNULL(b.posting_ak, 0) = _posted
       AND (_bytanggal = 0 OR CAST(b.tanggal AS DATE) BETWEEN _tgl1 AND _tgl2)
     ORDER BY b.tanggal, b.nofaktur;
  ELSEIF _nama = 'penjualan' THEN
    SELECT j.nonota AS id, j.tanggal, j.nofaktur AS nomor, j.posting_ak AS posted, j.nojurnal,
           'Penjualan barang dagang' AS keterangan,
           IFNULL(j.subtotal, 0) + IFNULL(j.pajaknominal, 0) - IFNULL(j.disknominal, 0) - IFNULL(j.disknilai, 0)
             - IFNULL(j.diskabcnominal, 0) AS nominal
      FROM jual j
     WHERE IFNULL(j.subtotal, 0) + IFNULL(j.pajaknominal, 0) - IFNULL(j.disknominal, 0) - IFNULL(j.disknilai, 0)
             - IFNULL(j.diskabcnominal, 0) <> 0
       AND j.posting = 1 AND IFNULL(j.posting_ak, 0) = _posted
       AND (_bytanggal = 0 OR CAST(j.tanggal AS DATE) BETWEEN _tgl1 AND _tgl2)
     ORDER BY j.tanggal, j.nonota;
  ELSEIF _nama = 'pembayaranhutang' THEN
    SELECT p.idpembayaran AS id, p.tanggal, p.noreferensi AS nomor, p.posting_ak AS posted, p.nojurnal,
           'Pembayaran hutang dagang' AS keterangan, SUM(t.saldo) AS nominal
      FROM pembayaran p
      JOIN pembayaran_terbayar t ON t.idpembayaran = p.idpembayaran
     WHERE p.posting = 1 AND IFNULL(p.posting_ak, 0) = _posted
       AND (_bytanggal = 0 OR CAST(p.tanggal AS DATE) BETWEEN _tgl1 AND _tgl2)
     GROUP BY p.idpembayaran
    HAVING SUM(t.saldo) <> 0
     ORDER BY p.tanggal, p.idpembayaran;
  ELSEIF _nama = 'penerimaanpiutang' THEN
    SELECT p.idpenerimaan AS id, p.tanggal, p.noreferensi AS nomor, p.posting_ak AS posted, p.nojurnal,
           'Penerimaan piutang' AS keterangan, SUM(t.saldo) AS nominal
      FROM penerimaan p
      JOIN penerimaan_terbayar t ON t.idpenerimaan = p.idpenerimaan
     WHERE p.posting = 1 AND IFNULL(p.posting_ak, 0) = _posted
       AND (_bytanggal = 0 OR CAST(p.tanggal AS DATE) BETWEEN _tgl1 AND _tgl2)
     GROUP BY p.idpenerimaan
    HAVING SUM(t.saldo) <> 0
     ORDER BY p.tanggal, p.idpenerimaan;
  ELSEIF _nama = 'returbeli' THEN
    SELECT r.noreturbeli AS id, r.tanggal, r.noreturbeli AS nomor, r.posting_ak AS posted, r.nojurnal,
           CONCAT('Retur beli nomor ', r.noreturbeli) AS keterangan,
           CAST(SUM(ROUND(d.qty * IFNULL(NULLIF(fr.jumlahkonv * fr.jumlahasli, 0), 1)
                          / IFNULL(NULLIF(fl.jumlahkonv * fl.jumlahasli, 0), 1) * l.hargabeli, 4)) AS DECIMAL(19,4))
             AS nominal
      FROM returbeli r
      JOIN returbeli_detail d ON d.noreturbeli = r.noreturbeli
      JOIN belidetail l ON l.nofaktur = r.nofaktur AND l.kodebarang = d.kodebarang
       AND l.nourut = (SELECT MIN(x.nourut) FROM belidetail x
                        WHERE x.nofaktur = r.nofaktur AND x.kodebarang = d.kodebarang)
      LEFT JOIN barang g ON g.kodebarang = d.kodebarang
      LEFT JOIN barang_satuan fr ON fr.kodebarang = d.kodebarang AND fr.idsatuan_konv = d.idsatuan
       AND IFNULL(g.idsatuan, -1) <> fr.idsatuan_konv
      LEFT JOIN barang_satuan fl ON fl.kodebarang = l.kodebarang AND fl.idsatuan_konv = l.idsatuan
       AND IFNULL(g.idsatuan, -1) <> fl.idsatuan_konv
     WHERE d.qty * l.hargabeli <> 0 AND r.posting = 1 AND IFNULL(r.posting_ak, 0) = _posted
       AND (_bytanggal = 0 OR CAST(r.tanggal AS DATE) BETWEEN _tgl1 AND _tgl2)
     GROUP BY r.noreturbeli
     ORDER BY r.tanggal, r.noreturbeli;
  ELSEIF _nama = 'returjual' THEN
    SELECT r.noreturjual AS id, r.tanggal, r.noreturjual AS nomor, r.posting_ak AS posted, r.nojurnal,
           CONCAT('Retur jual nomor ', r.noreturjual) AS keterangan,
           CAST(SUM(ROUND(d.qty * IFNULL(NULLIF(fr.jumlahkonv * fr.jumlahasli, 0), 1)
                          / IFNULL(NULLIF(fl.jumlahkonv * fl.jumlahasli, 0), 1) * l.hargapokok, 4)) AS DECIMAL(19,4))
             AS nominal
      FROM returjual r
      JOIN returjual_detail d ON d.noreturjual = r.noreturjual
      JOIN jualdetail l ON l.nonota = r.nonota AND l.kodebarang = d.kodebarang
       AND l.nourut = (SELECT MIN(x.nourut) FROM jualdetail x
                        WHERE x.nonota = r.nonota AND x.kodebarang = d.kodebarang)
      LEFT JOIN barang g ON g.kodebarang = d.kodebarang
      LEFT JOIN barang_satuan fr ON fr.kodebarang = d.kodebarang AND fr.idsatuan_konv = d.idsatuan
       AND IFNULL(g.idsatuan, -1) <> fr.idsatuan_konv
      LEFT JOIN barang_satuan fl ON fl.kodebarang = l.kodebarang AND fl.idsatuan_konv = l.idsatuan
       AND IFNULL(g.idsatuan, -1) <> fl.idsatuan_konv
     WHERE d.qty * l.hargapokok <> 0 AND r.posting = 1 AND IFNULL(r.posting_ak, 0) = _posted
       AND (_bytanggal = 0 OR CAST(r.tanggal AS DATE) BETWEEN _tgl1 AND _tgl2)
     GROUP BY r.noreturjual
     ORDER BY r.tanggal, r.noreturjual;
  ELSEIF _nama = 'aruskas' THEN
    SELECT k.nomor AS id, k.tanggal, k.nobukti AS nomor, k.posted, k.nojurnal,
           k.keterangan, ABS(IFNULL(k.masuk, 0) - IFNULL(k.keluar, 0)) AS nominal
      FROM aruskas k
     WHERE IFNULL(k.masuk, 0) - IFNULL(k.keluar, 0) <> 0 AND IFNULL(k.posted, 0) = _posted
       AND (_bytanggal = 0 OR CAST(k.tanggal AS DATE) BETWEEN _tgl1 AND _tgl2)
     ORDER BY k.tanggal, k.nomor;
  ELSE
    SELECT NULL AS id, NULL AS tanggal, NULL AS nomor, NULL AS keterangan, NULL AS posted, NULL AS nojurnal
     LIMIT 0;
  END IF;
END$$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_beli`$$
CREATE PROCEDURE `sp_kartu_stok_beli`(IN `nofaktur_in` VARCHAR(20))
BEGIN
  DECLARE done INT DEFAULT 0;
  DECLARE v_kodebarang VARCHAR(20);
  DECLARE v_idgudang INT;
  DECLARE v_tanggal DATE;
  DECLARE v_qty DECIMAL(19,4);
  DECLARE v_harga DECIMAL(19,4);
  DECLARE v_hargajual DECIMAL(19,4);
  DECLARE v_idsatuan INT;
  DECLARE v_iduser INT;
  DECLARE v_faktor DECIMAL(19,4);
  DECLARE v_stok DECIMAL(19,4);
  DECLARE v_nourut INT;
  DECLARE cur CURSOR FOR
    SELECT d.kodebarang, b.idgudang, b.tanggal, d.qty,
           d.hargabeli - d.disknominal - d.disknilai - d.diskabcnominal, d.hargajual, d.idsatuan, b.iduser
      FROM belidetail d
      JOIN beli b ON b.nofaktur = d.nofaktur
     WHERE d.nofaktur = nofaktur_in;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;

  OPEN cur;
  read_loop: LOOP
    FETCH cur INTO v_kodebarang, v_idgudang, v_tanggal, v_qty, v_harga, v_hargajual, v_idsatuan, v_iduser;
    IF done THEN
      LEAVE read_loop;
    END IF;
    SELECT IFNULL(MAX(s.jumlahkonv * s.jumlahasli), 1) INTO v_faktor
      FROM barang_satuan s JOIN barang g ON g.kodebarang = s.kodebarang
     WHERE s.kodebarang = v_kodebarang AND s.idsatuan_konv = v_idsatuan
       AND IFNULL(g.idsatuan, -1) <> v_idsatuan;
    IF v_faktor = 0 THEN
      SET v_faktor = 1;
    END IF;
    SET v_qty = IFNULL(v_qty, 0) * v_faktor;
    SET v_harga = IFNULL(v_harga, 0) / v_faktor;
    SELECT IFNULL(MAX(k.nourut), 0) + 1 INTO v_nourut
      FROM kartu_stok k
     WHERE k.kodebarang = v_kodebarang AND k.idgudang = v_idgudang;
    SELECT MAX(s.saldo) - IFNULL((SELECT SUM(k.stok_in - k.stok_out) FROM kartu_stok k
                                   WHERE k.kodetransaksi = nofaktur_in AND k.jenistransaksi = 2
                                     AND k.kodebarang = v_kodebarang AND k.idgudang = v_idgudang), 0) INTO v_stok
      FROM kartu_stok_saldo s
     WHERE s.kodebarang = v_kodebarang AND s.idgudang = v_idgudang AND s.nourut = v_nourut - 1;
    IF v_stok IS NULL THEN
      SELECT IFNULL(SUM(k.stok_in - k.stok_out), 0) INTO v_stok
        FROM kartu_stok k
       WHERE k.kodebarang = v_kodebarang AND k.idgudang = v_idgudang
         AND NOT (k.kodetransaksi = nofaktur_in AND k.jenistransaksi = 2);
    END IF;
    INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, stok_out,
                            harga_out, jenistransaksi, harga_saldo, iduser)
    VALUES (v_kodebarang, v_idgudang, v_nourut, nofaktur_in, v_tanggal, v_qty, v_harga, 0,
            0, 2, (v_stok + v_qty) * v_harga, v_iduser);
    INSERT IGNORE INTO barang_stok (kodebarang, idgudang) VALUES (v_kodebarang, v_idgudang);
    INSERT IGNORE INTO barang_harga (kodebarang, idharga, hargajual, idsatuan)
    VALUES (v_kodebarang, 1, v_hargajual, v_idsatuan);
    UPDATE barang SET hargapokok = ROUND(v_harga, 0) WHERE kodebarang = v_kodebarang;
    UPDATE barang_harga SET hargajual = v_hargajual WHERE kodebarang = v_kodebarang AND idharga = 1;
    INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, qtypakai, hpp, habis, idgudang)
    VALUES (nofaktur_in, v_kodebarang, v_tanggal, v_qty, 0, v_harga, 0, v_idgudang)
    ON DUPLICATE KEY UPDATE tanggal = VALUES(tanggal), qtybrg = VALUES(qtybrg), hpp = VALUES(hpp),
                            qtypakai = 0, habis = 0;
  END LOOP;
  CLOSE cur;
END$$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_jual`$$
CREATE PROCEDURE `sp_kartu_stok_jual`(IN `nonota_in` VARCHAR(20))
BEGIN
  DECLARE done INT DEFAULT 0;
  DECLARE v_kodebarang VARCHAR(20);
  DECLARE v_idgudang INT;
  DECLARE v_tanggal DATETIME;
  DECLARE v_qty DECIMAL(19,4);
  DECLARE v_harga DECIMAL(19,4);
  DECLARE v_idsatuan INT;
  DECLARE v_iduser INT;
  DECLARE v_faktor DECIMAL(19,4);
  DECLARE v_stok DECIMAL(19,4);
  DECLARE v_nourut INT;
  -- The bill discounts spread over the lines by their share of the subtotal; a
  -- sale with a zero subtotal has no share to spread.
  DECLARE cur CURSOR FOR
    SELECT d.kodebarang, j.idgudang, j.tanggal, d.qty,
           (d.hargajual - d.diskpersen / 100 * d.hargajual - d.disknilai)
             * (1 - IF(IFNULL(j.subtotal, 0) = 0, 0, j.diskpersen / 100 + j.disknilai / j.subtotal)),
           d.idsatuan, j.iduser
      FROM jualdetail d
      JOIN jual j ON j.nonota = d.nonota
     WHERE d.nonota = nonota_in;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;

  OPEN cur;
  read_loop: LOOP
    FETCH cur INTO v_kodebarang, v_idgudang, v_tanggal, v_qty, v_harga, v_idsatuan, v_iduser;
    IF done THEN
      LEAVE read_loop;
    END IF;
    SELECT IFNULL(MAX(s.jumlahkonv * s.jumlahasli), 1) INTO v_faktor
      FROM barang_satuan s JOIN barang g ON g.kodebarang = s.kodebarang
     WHERE s.kodebarang = v_kodebarang AND s.idsatuan_konv = v_idsatuan
       AND IFNULL(g.idsatuan, -1) <> v_idsatuan;
    IF v_faktor = 0 THEN
      SET v_faktor = 1;
    END IF;
    SET v_qty = IFNULL(v_qty, 0) * v_faktor;
    SET v_harga = IFNULL(v_harga, 0) / v_faktor;
    SELECT IFNULL(MAX(k.nourut), 0) + 1 INTO v_nourut
      FROM kartu_stok k
     WHERE k.kodebarang = v_kodebarang AND k.idgudang = v_idgudang;
    SELECT MAX(s.saldo) - IFNULL((SELECT SUM(k.stok_in - k.stok_out) FROM kartu_stok k
                                   WHERE k.kodetransaksi = nonota_in AND k.jenistransaksi = 1
                                     AND k.kodebarang = v_kodebarang AND k.idgudang = v_idgudang), 0) INTO v_stok
      FROM kartu_stok_saldo s
     WHERE s.kodebarang = v_kodebarang AND s.idgudang = v_idgudang AND s.nourut = v_nourut - 1;
    IF v_stok IS NULL THEN
      SELECT IFNULL(SUM(k.stok_in - k.stok_out), 0) INTO v_stok
        FROM kartu_stok k
       WHERE k.kodebarang = v_kodebarang AND k.idgudang = v_idgudang
         AND NOT (k.kodetransaksi = nonota_in AND k.jenistransaksi = 1);
    END IF;
    INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, stok_out,
                            harga_out, jenistransaksi, harga_saldo, iduser)
    VALUES (v_kodebarang, v_idgudang, v_nourut, nonota_in, v_tanggal, 0, 0, v_qty,
            v_harga, 1, (v_stok - v_qty) * v_harga, v_iduser);
    INSERT IGNORE INTO barang_stok (kodebarang, idgudang) VALUES (v_kodebarang, v_idgudang);
  END LOOP;
  CLOSE cur;
END$$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_mutasi`$$
CREATE PROCEDURE `sp_kartu_stok_mutasi`(IN `nomutasistok_in` VARCHAR(20))
BEGIN
  DECLARE done INT DEFAULT 0;
  DECLARE v_kodebarang VARCHAR(20);
  DECLARE v_asal INT;
  DECLARE v_tujuan INT;
  DECLARE v_tanggal DATE;
  DECLARE v_qty DECIMAL(19,4);
  DECLARE v_harga DECIMAL(19,4);
  DECLARE v_idsatuan INT;
  DECLARE v_iduser INT;
  DECLARE v_faktor DECIMAL(19,4);
  DECLARE v_nourut INT;
  DECLARE cur CURSOR FOR
    SELECT d.kodebarang, m.idgudang_asal, m.idgudang_tujuan, m.tanggal, d.qty, g.hargapokok, d.idsatuan, m.iduser
      FROM mutasistok_detail d
      JOIN mutasistok m ON m.nomutasistok = d.nomutasistok
      LEFT JOIN barang g ON g.kodebarang = d.kodebarang
     WHERE d.nomutasistok = nomutasistok_in;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;

  OPEN cur;
  read_loop: LOOP
    FETCH cur INTO v_kodebarang, v_asal, v_tujuan, v_tanggal, v_qty, v_harga, v_idsatuan, v_iduser;
    IF done THEN
      LEAVE read_loop;
    END IF;
    SELECT IFNULL(MAX(s.jumlahkonv * s.jumlahasli), 1) INTO v_faktor
      FROM barang_satuan s JOIN barang g ON g.kodebarang = s.kodebarang
     WHERE s.kodebarang = v_kodebarang AND s.idsatuan_konv = v_idsatuan
       AND IFNULL(g.idsatuan, -1) <> v_idsatuan;
    IF v_faktor = 0 THEN
      SET v_faktor = 1;
    END IF;
    SET v_qty = IFNULL(v_qty, 0) * v_faktor;
    SET v_harga = IFNULL(v_harga, 0);
    SELECT IFNULL(MAX(k.nourut), 0) + 1 INTO v_nourut
      FROM kartu_stok k
     WHERE k.kodebarang = v_kodebarang AND k.idgudang = v_asal;
    INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, stok_out,
                            harga_out, jenistransaksi, harga_saldo, iduser)
    VALUES (v_kodebarang, v_asal, v_nourut, nomutasistok_in, v_tanggal, 0, 0, v_qty,
            v_harga, 3, -v_qty * v_harga, v_iduser);
    SELECT IFNULL(MAX(k.nourut), 0) + 1 INTO v_nourut
      FROM kartu_stok k
     WHERE k.kodebarang = v_kodebarang AND k.idgudang = v_tujuan;
    INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, stok_out,
                            harga_out, jenistransaksi, harga_saldo, iduser)
    VALUES (v_kodebarang, v_tujuan, v_nourut, nomutasistok_in, v_tanggal, v_qty, v_harga, 0,
            0, 3, v_qty * v_harga, v_iduser);
  END LOOP;
  CLOSE cur;
END$$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_penukaran_pelanggan`$$
CREATE PROCEDURE `sp_kartu_stok_penukaran_pelanggan`(IN `nopenukaranpelanggan_in` VARCHAR(20),
                                                     IN `jenis_in` VARCHAR(20))
BEGIN
  DECLARE done INT DEFAULT 0;
  DECLARE v_fase INT;
  DECLARE v_kodebarang VARCHAR(20);
  DECLARE v_idgudang INT;
  DECLARE v_tanggal DATE;
  DECLARE v_qty DECIMAL(19,4);
  DECLARE v_harga DECIMAL(19,4);
  DECLARE v_idsatuan INT;
  DECLARE v_iduser INT;
  DECLARE v_faktor DECIMAL(19,4);
  DECLARE v_nourut INT;
  -- Phase 1: goods taken back (in, kind 9); phase 2: replacements (out, kind 10).
  DECLARE cur CURSOR FOR
    SELECT 1, d.kodebarang, p.idgudangbs, p.tglpengembalian, d.qty, d.harga, d.idsatuan, p.iduser
      FROM penukaran_pelanggan_bs d
      JOIN penukaran_pelanggan p ON p.nopenukaranpelanggan = d.nopenukaranpelanggan
     WHERE d.nopenukaranpelanggan = nopenukaranpelanggan_in
    UNION ALL
    SELECT 2, d.kodebarang, p.idgudangstandart, p.tglpenukaran, d.qty, d.harga, d.idsatuan, p.iduser
      FROM penukaran_pelanggan_standart d
      JOIN penukaran_pelanggan p ON p.nopenukaranpelanggan = d.nopenukaranpelanggan
     WHERE d.nopenukaranpelanggan = nopenukaranpelanggan_in;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;

  OPEN cur;
  read_loop: LOOP
    FETCH cur INTO v_fase, v_kodebarang, v_idgudang, v_tanggal, v_qty, v_harga, v_idsatuan, v_iduser;
    IF done THEN
      LEAVE read_loop;
    END IF;
    IF (v_fase = 1 AND jenis_in IN ('semua', 'pengembalian')) OR (v_fase = 2 AND jenis_in IN ('semua', 'penukaran')) THEN
      SELECT IFNULL(MAX(s.jumlahkonv * s.jumlahasli), 1) INTO v_faktor
        FROM barang_satuan s JOIN barang g ON g.kodebarang = s.kodebarang
       WHERE s.kodebarang = v_kodebarang AND s.idsatuan_konv = v_idsatuan
         AND IFNULL(g.idsatuan, -1) <> v_idsatuan;
      IF v_faktor = 0 THEN
        SET v_faktor = 1;
      END IF;
      SET v_qty = IFNULL(v_qty, 0) * v_faktor;
      SET v_harga = IFNULL(v_harga, 0);
      SELECT IFNULL(MAX(k.nourut), 0) + 1 INTO v_nourut
        FROM kartu_stok k
       WHERE k.kodebarang = v_kodebarang AND k.idgudang = v_idgudang;
      IF v_fase = 1 THEN
        INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, stok_out,
                                harga_out, jenistransaksi, harga_saldo, iduser)
        VALUES (v_kodebarang, v_idgudang, v_nourut, nopenukaranpelanggan_in, v_tanggal, v_qty, v_harga, 0,
                0, 9, v_qty * v_harga, v_iduser);
      ELSE
        INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, stok_out,
                                harga_out, jenistransaksi, harga_saldo, iduser)
        VALUES (v_kodebarang, v_idgudang, v_nourut, nopenukaranpelanggan_in, v_tanggal, 0, 0, v_qty,
                v_harga, 10, -v_qty * v_harga, v_iduser);
      END IF;
    END IF;
    -- The item's warehouse row is added for the lines of both phases; a phase
    -- without its warehouse yet has none to add.
    IF v_idgudang IS NOT NULL THEN
      INSERT IGNORE INTO barang_stok (kodebarang, idgudang) VALUES (v_kodebarang, v_idgudang);
    END IF;
  END LOOP;
  CLOSE cur;
END$$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_penukaran_supplier`$$
CREATE PROCEDURE `sp_kartu_stok_penukaran_supplier`(IN `nopenukaransupplier_in` VARCHAR(20),
                                                    IN `jenis_in` VARCHAR(20))
BEGIN
  DECLARE done INT DEFAULT 0;
  DECLARE v_fase INT;
  DECLARE v_kodebarang VARCHAR(20);
  DECLARE v_idgudang INT;
  DECLARE v_tanggal DATE;
  DECLARE v_qty DECIMAL(19,4);
  DECLARE v_harga DECIMAL(19,4);
  DECLARE v_idsatuan INT;
  DECLARE v_iduser INT;
  DECLARE v_faktor DECIMAL(19,4);
  DECLARE v_nourut INT;
  -- Phase 1: goods sent back (out, kind 7); phase 2: replacements (in, kind 8).
  DECLARE cur CURSOR FOR
    SELECT 1, d.kodebarang, p.idgudangbs, p.tglpengembalian, d.qty, d.harga, d.idsatuan, p.iduser
      FROM penukaran_supplier_bs d
      JOIN penukaran_supplier p ON p.nopenukaransupplier = d.nopenukaransupplier
     WHERE d.nopenukaransupplier = nopenukaransupplier_in
    UNION ALL
    SELECT 2, d.kodebarang, p.idgudangstandart, p.tglpenukaran, d.qty, d.harga, d.idsatuan, p.iduser
      FROM penukaran_supplier_standart d
      JOIN penukaran_supplier p ON p.nopenukaransupplier = d.nopenukaransupplier
     WHERE d.nopenukaransupplier = nopenukaransupplier_in;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;

  OPEN cur;
  read_loop: LOOP
    FETCH cur INTO v_fase, v_kodebarang, v_idgudang, v_tanggal, v_qty, v_harga, v_idsatuan, v_iduser;
    IF done THEN
      LEAVE read_loop;
    END IF;
    IF (v_fase = 1 AND jenis_in IN ('semua', 'pengembalian')) OR (v_fase = 2 AND jenis_in IN ('semua', 'penukaran')) THEN
      SELECT IFNULL(MAX(s.jumlahkonv * s.jumlahasli), 1) INTO v_faktor
        FROM barang_satuan s JOIN barang g ON g.kodebarang = s.kodebarang
       WHERE s.kodebarang = v_kodebarang AND s.idsatuan_konv = v_idsatuan
         AND IFNULL(g.idsatuan, -1) <> v_idsatuan;
      IF v_faktor = 0 THEN
        SET v_faktor = 1;
      END IF;
      SET v_qty = IFNULL(v_qty, 0) * v_faktor;
      SET v_harga = IFNULL(v_harga, 0);
      SELECT IFNULL(MAX(k.nourut), 0) + 1 INTO v_nourut
        FROM kartu_stok k
       WHERE k.kodebarang = v_kodebarang AND k.idgudang = v_idgudang;
      IF v_fase = 1 THEN
        INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, stok_out,
                                harga_out, jenistransaksi, harga_saldo, iduser)
        VALUES (v_kodebarang, v_idgudang, v_nourut, nopenukaransupplier_in, v_tanggal, 0, 0, v_qty,
                v_harga, 7, -v_qty * v_harga, v_iduser);
      ELSE
        INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, stok_out,
                                harga_out, jenistransaksi, harga_saldo, iduser)
        VALUES (v_kodebarang, v_idgudang, v_nourut, nopenukaransupplier_in, v_tanggal, v_qty, v_harga, 0,
                0, 8, v_qty * v_harga, v_iduser);
      END IF;
    END IF;
    IF v_idgudang IS NOT NULL THEN
      INSERT IGNORE INTO barang_stok (kodebarang, idgudang) VALUES (v_kodebarang, v_idgudang);
    END IF;
  END LOOP;
  CLOSE cur;
END$$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_returbeli`$$
CREATE PROCEDURE `sp_kartu_stok_returbeli`(IN `noreturbeli_in` VARCHAR(20))
BEGIN
  DECLARE done INT DEFAULT 0;
  DECLARE v_kodebarang VARCHAR(20);
  DECLARE v_idgudang INT;
  DECLARE v_tanggal DATE;
  DECLARE v_qty DECIMAL(19,4);
  DECLARE v_harga DECIMAL(19,4);
  DECLARE v_idsatuan INT;
  DECLARE v_iduser INT;
  DECLARE v_faktor DECIMAL(19,4);
  DECLARE v_nourut INT;
  -- One row per returned line, priced per base unit from the item's first line on
  -- the purchase in that line's own unit (an item bought and as bonus is one line
  -- of the return). A returned item that is not on the purchase still leaves the
  -- stock, at price 0.
  DECLARE cur CURSOR FOR
    SELECT d.kodebarang, r.idgudang, r.tanggal, d.qty,
           (SELECT bd.hargabeli / IFNULL(NULLIF((SELECT MAX(s.jumlahkonv * s.jumlahasli)
                                                   FROM barang_satuan s JOIN barang g ON g.kodebarang = s.kodebarang
                                                  WHERE s.kodebarang = bd.kodebarang AND s.idsatuan_konv = bd.idsatuan
                                                    AND IFNULL(g.idsatuan, -1) <> bd.idsatuan), 0), 1)
              FROM belidetail bd
             WHERE bd.nofaktur = r.nofaktur AND bd.kodebarang = d.kodebarang
             ORDER BY bd.nourut LIMIT 1),
           d.idsatuan, r.iduser
      FROM returbeli_detail d
      JOIN returbeli r ON r.noreturbeli = d.noreturbeli
     WHERE d.noreturbeli = noreturbeli_in;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;

  OPEN cur;
  read_loop: LOOP
    FETCH cur INTO v_kodebarang, v_idgudang, v_tanggal, v_qty, v_harga, v_idsatuan, v_iduser;
    IF done THEN
      LEAVE read_loop;
    END IF;
    SELECT IFNULL(MAX(s.jumlahkonv * s.jumlahasli), 1) INTO v_faktor
      FROM barang_satuan s JOIN barang g ON g.kodebarang = s.kodebarang
     WHERE s.kodebarang = v_kodebarang AND s.idsatuan_konv = v_idsatuan
       AND IFNULL(g.idsatuan, -1) <> v_idsatuan;
    IF v_faktor = 0 THEN
      SET v_faktor = 1;
    END IF;
    SET v_qty = IFNULL(v_qty, 0) * v_faktor;
    SET v_harga = IFNULL(v_harga, 0);
    SELECT IFNULL(MAX(k.nourut), 0) + 1 INTO v_nourut
      FROM kartu_stok k
     WHERE k.kodebarang = v_kodebarang AND k.idgudang = v_idgudang;
    INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, stok_out,
                            harga_out, jenistransaksi, harga_saldo, iduser)
    VALUES (v_kodebarang, v_idgudang, v_nourut, noreturbeli_in, v_tanggal, 0, 0, v_qty,
            v_harga, 5, v_qty * v_harga, v_iduser);
  END LOOP;
  CLOSE cur;
END$$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_returjual`$$
CREATE PROCEDURE `sp_kartu_stok_returjual`(IN `noreturjual_in` VARCHAR(20))
BEGIN
  DECLARE done INT DEFAULT 0;
  DECLARE v_kodebarang VARCHAR(20);
  DECLARE v_idgudang INT;
  DECLARE v_tanggal DATE;
  DECLARE v_qty DECIMAL(19,4);
  DECLARE v_harga DECIMAL(19,4);
  DECLARE v_idsatuan INT;
  DECLARE v_iduser INT;
  DECLARE v_faktor DECIMAL(19,4);
  DECLARE v_nourut INT;
  -- Returned goods come back at the cost they left with, per base unit: the
  -- cost of goods of the item's first line on the sale over that line's own unit
  -- (every line of one item carries one cost per base unit), whatever the units
  -- of the sale and of the return.
  DECLARE cur CURSOR FOR
    SELECT d.kodebarang, r.idgudangretur, r.tanggal, d.qty,
           (SELECT jd.hargapokok / IFNULL(NULLIF((SELECT MAX(s.jumlahkonv * s.jumlahasli)
                                                    FROM barang_satuan s JOIN barang g ON g.kodebarang = s.kodebarang
                                                   WHERE s.kodebarang = jd.kodebarang AND s.idsatuan_konv = jd.idsatuan
                                                     AND IFNULL(g.idsatuan, -1) <> jd.idsatuan), 0), 1)
              FROM jualdetail jd
             WHERE jd.nonota = r.nonota AND jd.kodebarang = d.kodebarang
             ORDER BY jd.nourut LIMIT 1),
           d.idsatuan, r.iduser
      FROM returjual_detail d
      JOIN returjual r ON r.noreturjual = d.noreturjual
     WHERE d.noreturjual = noreturjual_in;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;

  OPEN cur;
  read_loop: LOOP
    FETCH cur INTO v_kodebarang, v_idgudang, v_tanggal, v_qty, v_harga, v_idsatuan, v_iduser;
    IF done THEN
      LEAVE read_loop;
    END IF;
    SELECT IFNULL(MAX(s.jumlahkonv * s.jumlahasli), 1) INTO v_faktor
      FROM barang_satuan s JOIN barang g ON g.kodebarang = s.kodebarang
     WHERE s.kodebarang = v_kodebarang AND s.idsatuan_konv = v_idsatuan
       AND IFNULL(g.idsatuan, -1) <> v_idsatuan;
    IF v_faktor = 0 THEN
      SET v_faktor = 1;
    END IF;
    SET v_qty = IFNULL(v_qty, 0) * v_faktor;
    SET v_harga = IFNULL(v_harga, 0);
    SELECT IFNULL(MAX(k.nourut), 0) + 1 INTO v_nourut
      FROM kartu_stok k
     WHERE k.kodebarang = v_kodebarang AND k.idgudang = v_idgudang;
    INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, stok_out,
                            harga_out, jenistransaksi, harga_saldo, iduser)
    VALUES (v_kodebarang, v_idgudang, v_nourut, noreturjual_in, v_tanggal, v_qty, v_harga, 0,
            0, 6, v_qty * v_harga, v_iduser);
    IF v_qty > 0 THEN
      INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, qtypakai, hpp, habis, idgudang)
      VALUES (noreturjual_in, v_kodebarang, v_tanggal, v_qty, 0, v_harga, 0, v_idgudang)
      ON DUPLICATE KEY UPDATE qtybrg = qtybrg + VALUES(qtybrg), qtypakai = 0, habis = 0;
    END IF;
  END LOOP;
  CLOSE cur;
END$$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_taking`$$
CREATE PROCEDURE `sp_kartu_stok_taking`(IN `nostoktaking_in` VARCHAR(20))
BEGIN
  -- One statement per table over all the lines, not a loop over them: an opening
  -- stock holds thousands. The lines in base units first: factor, quantity and
  -- price rounded to four places at the points where a line read into
  -- DECIMAL(19,4) variables is rounded, so the rows equal a line-by-line walk's.
  DROP TEMPORARY TABLE IF EXISTS `stoktaking_dasar`;
  CREATE TEMPORARY TABLE `stoktaking_dasar` (PRIMARY KEY (`kodebarang`, `idgudang`))
  SELECT y.kodebarang, y.idgudang, y.tanggal, y.iduser,
         CAST(IFNULL(y.qty, 0) * IF(y.faktor = 0, 1, y.faktor) AS DECIMAL(19,4)) qty,
         CAST(IFNULL(y.harga, 0) / IF(y.faktor = 0, 1, y.faktor) AS DECIMAL(19,4)) harga
    FROM (SELECT d.kodebarang, d.idgudang, s.tanggal, s.iduser, d.qty, d.harga,
                 CAST(IFNULL((SELECT MAX(u.jumlahkonv * u.jumlahasli)
                                FROM barang_satuan u JOIN barang g ON g.kodebarang = u.kodebarang
                               WHERE u.kodebarang = d.kodebarang AND u.idsatuan_konv = d.idsatuan
                                 AND IFNULL(g.idsatuan, -1) <> d.idsatuan), 1) AS DECIMAL(19,4)) faktor
            FROM stoktaking_detail d
            JOIN stoktaking s ON s.nostoktaking = d.nostoktaking
           WHERE d.nostoktaking = nostoktaking_in) y;
  -- A document holds an item in a warehouse once (its key): each line is the next
  -- row of its own card, after the last by key.
  INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, stok_out,
                          harga_out, jenistransaksi, harga_saldo, iduser)
  SELECT x.kodebarang, x.idgudang,
         IFNULL((SELECT k.nourut FROM kartu_stok k WHERE k.kodebarang = x.kodebarang AND k.idgudang = x.idgudang
                  ORDER BY k.nourut DESC LIMIT 1), 0) + 1,
         nostoktaking_in, x.tanggal,
         IF(x.qty > 0, x.qty, 0), IF(x.qty > 0, x.harga, 0), IF(x.qty < 0, -x.qty, 0), IF(x.qty < 0, x.harga, 0),
         4, ABS(x.qty) * IF(x.qty = 0, 0, x.harga), x.iduser
    FROM `stoktaking_dasar` x;
  INSERT IGNORE INTO barang_stok (kodebarang, idgudang) SELECT kodebarang, idgudang FROM `stoktaking_dasar`;
  -- An item's last cost is the price of its last line in key order: the highest
  -- warehouse's.
  UPDATE barang b
    JOIN (SELECT x.kodebarang, x.harga,
                 ROW_NUMBER() OVER (PARTITION BY x.kodebarang ORDER BY x.idgudang DESC) urut
            FROM `stoktaking_dasar` x) x ON x.kodebarang = b.kodebarang AND x.urut = 1
     SET b.hargapokok = ROUND(x.harga, 0);
  INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, qtypakai, hpp, habis, idgudang)
  SELECT nostoktaking_in, x.kodebarang, x.tanggal, x.qty, 0, x.harga, 0, x.idgudang
    FROM `stoktaking_dasar` x WHERE x.qty > 0
  ON DUPLICATE KEY UPDATE qtybrg = qtybrg + VALUES(qtybrg), qtypakai = 0, habis = 0;
  DROP TEMPORARY TABLE `stoktaking_dasar`;
END$$

DROP PROCEDURE IF EXISTS `sp_kredit_saldo`$$
CREATE PROCEDURE `sp_kredit_saldo`()
BEGIN
  -- Every party's kept open credit summed afresh from the invoices and the
  -- allocations to them (after tables were emptied or filled without triggers).
  DELETE FROM `jual_kredit`;
  INSERT INTO `jual_kredit` (`idpelanggan`, `sisa`)
  SELECT f.`idpelanggan`, SUM(IFNULL(f.`subtotal` - f.`disknominal` - f.`disknilai` - f.`diskabcnominal`
           + f.`pajaknominal`, 0) - (SELECT IFNULL(SUM(a.`saldo`), 0) FROM `penerimaan_penyelesaian` a
                                     WHERE a.`nonota` = f.`nonota`))
    FROM `jual` f WHERE f.`idtermin` <> 1 AND f.`idpelanggan` IS NOT NULL GROUP BY f.`idpelanggan`;
  DELETE FROM `beli_kredit`;
  INSERT INTO `beli_kredit` (`idsupplier`, `sisa`)
  SELECT f.`idsupplier`, SUM(IFNULL(f.`subtotal` - f.`disknominal` - f.`disknilai` - f.`diskabcnominal`
           + f.`pajaknominal`, 0) - (SELECT IFNULL(SUM(a.`saldo`), 0) FROM `pembayaran_penyelesaian` a
                                     WHERE a.`nofaktur` = f.`nofaktur`))
    FROM `beli` f WHERE f.`idtermin` <> 1 AND f.`idsupplier` IS NOT NULL GROUP BY f.`idsupplier`;
END$$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_saldo`$$
CREATE PROCEDURE `sp_kartu_stok_saldo`(IN `kodebarang_in` VARCHAR(20), IN `idgudang_in` INT)
BEGIN
  -- An item's kept balances in one warehouse summed afresh from its stock card:
  -- the whole balance with the highest row number, and the balance at the end of
  -- every month with rows.
  DELETE FROM kartu_stok_saldo_bulan WHERE kodebarang = kodebarang_in AND idgudang = idgudang_in;
  INSERT INTO kartu_stok_saldo_bulan (kodebarang, idgudang, bulan, saldo)
  SELECT kodebarang_in, idgudang_in, m.bulan, SUM(m.mutasi) OVER (ORDER BY m.bulan)
    FROM (SELECT EXTRACT(YEAR_MONTH FROM k.tanggal) bulan, SUM(IFNULL(k.stok_in - k.stok_out, 0)) mutasi
            FROM kartu_stok k
           WHERE k.kodebarang = kodebarang_in AND k.idgudang = idgudang_in
           GROUP BY EXTRACT(YEAR_MONTH FROM k.tanggal)) m;
  INSERT INTO kartu_stok_saldo (kodebarang, idgudang, nourut, saldo)
  SELECT kodebarang_in, idgudang_in, IFNULL(MAX(k.nourut), 0), IFNULL(SUM(IFNULL(k.stok_in - k.stok_out, 0)), 0)
    FROM kartu_stok k
   WHERE k.kodebarang = kodebarang_in AND k.idgudang = idgudang_in
  ON DUPLICATE KEY UPDATE nourut = VALUES(nourut), saldo = VALUES(saldo);
END$$

DROP PROCEDURE IF EXISTS `sp_kode`$$
CREATE PROCEDURE `sp_kode`(IN `tabel2` VARCHAR(30), OUT `kode2` VARCHAR(20))
BEGIN
  DECLARE v_noakhir INT;
  SET kode2 = NULL;
  SET v_noakhir = (SELECT IFNULL(noakhir, 0) + 1 FROM tempnomor WHERE tabel = tabel2 ORDER BY idnomor LIMIT 1);
  IF v_noakhir IS NOT NULL THEN
    SET kode2 = (SELECT CONCAT(IFNULL(prefix, ''), RIGHT(10000000 + v_noakhir, 7))
                   FROM tempnomor WHERE tabel = tabel2 ORDER BY idnomor LIMIT 1);
    UPDATE tempnomor SET noakhir = v_noakhir
     WHERE idnomor = (SELECT idnomor FROM (SELECT idnomor FROM tempnomor WHERE tabel = tabel2
                                            ORDER BY idnomor LIMIT 1) t);
  END IF;
END$$
