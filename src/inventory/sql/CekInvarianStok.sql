-- The rules the stock and cost tables keep after every posting and unposting.
-- Each statement lists what breaks one rule, one text per row; no row means the
-- rule holds. Each table is summed on its own before the sums are compared, so a
-- check after every step of a long run stays cheap. Shared by the inventory
-- tests, the later document tests and the reliability runs.

-- Running stock equals the stock card's balance per item and warehouse, counting
-- the kinds that move running stock (1 to 6): customer and supplier exchanges
-- (kinds 7 to 10) write the stock card only and have their own rule below.
SELECT CONCAT('stokakhir ', x.kodebarang, '/', x.idgudang, ': ', SUM(x.stok), ' <> kartu_stok ', SUM(x.saldo)) pesan
  FROM (SELECT kodebarang, idgudang, SUM(stok) stok, 0 saldo FROM stokakhir GROUP BY kodebarang, idgudang
        UNION ALL
        SELECT kodebarang, idgudang, 0, SUM(stok_in - stok_out) FROM kartu_stok
         WHERE jenistransaksi BETWEEN 1 AND 6 GROUP BY kodebarang, idgudang) x
 GROUP BY x.kodebarang, x.idgudang
HAVING SUM(x.stok) <> SUM(x.saldo);

-- A kept balance that stands for its stock card (its row number is the highest of
-- the item's rows in the warehouse) is the card's balance, and its month rows are
-- the card's balance at the end of each month; a month with card rows has one.
SELECT CONCAT('kartu_stok_saldo ', s.kodebarang, '/', s.idgudang, ': ', s.saldo, ' <> kartu_stok ',
              IFNULL(k.saldo, 0)) pesan
  FROM kartu_stok_saldo s
  LEFT JOIN (SELECT kodebarang, idgudang, MAX(nourut) nourut, SUM(IFNULL(stok_in - stok_out, 0)) saldo
               FROM kartu_stok GROUP BY kodebarang, idgudang) k
    ON k.kodebarang = s.kodebarang AND k.idgudang = s.idgudang
 WHERE s.nourut = IFNULL(k.nourut, 0) AND s.saldo <> IFNULL(k.saldo, 0);

SELECT CONCAT('kartu_stok_saldo_bulan ', b.kodebarang, '/', b.idgudang, ' ', b.bulan, ': ', b.saldo,
              ' <> kartu_stok ', IFNULL(SUM(IFNULL(k.stok_in - k.stok_out, 0)), 0)) pesan
  FROM kartu_stok_saldo s
  JOIN kartu_stok_saldo_bulan b ON b.kodebarang = s.kodebarang AND b.idgudang = s.idgudang
  LEFT JOIN kartu_stok k ON k.kodebarang = b.kodebarang AND k.idgudang = b.idgudang
   AND EXTRACT(YEAR_MONTH FROM k.tanggal) <= b.bulan
 WHERE s.nourut = (SELECT IFNULL(MAX(a.nourut), 0) FROM kartu_stok a
                    WHERE a.kodebarang = s.kodebarang AND a.idgudang = s.idgudang)
 GROUP BY b.kodebarang, b.idgudang, b.bulan, b.saldo
HAVING b.saldo <> IFNULL(SUM(IFNULL(k.stok_in - k.stok_out, 0)), 0);

SELECT CONCAT('kartu_stok_saldo_bulan ', k.kodebarang, '/', k.idgudang, ' ', EXTRACT(YEAR_MONTH FROM k.tanggal),
              ': tidak ada') pesan
  FROM kartu_stok k
  JOIN kartu_stok_saldo s ON s.kodebarang = k.kodebarang AND s.idgudang = k.idgudang
  LEFT JOIN kartu_stok_saldo_bulan b ON b.kodebarang = k.kodebarang AND b.idgudang = k.idgudang
   AND b.bulan = EXTRACT(YEAR_MONTH FROM k.tanggal)
 WHERE b.bulan IS NULL
   AND s.nourut = (SELECT IFNULL(MAX(a.nourut), 0) FROM kartu_stok a
                    WHERE a.kodebarang = s.kodebarang AND a.idgudang = s.idgudang);

-- No layer has used more than it holds, and it is used up exactly when nothing remains.
SELECT CONCAT('barang_hpp ', notrans, ' ', kodebarang, '/', idgudang, ': qtybrg ', qtybrg, ' qtypakai ', qtypakai,
              ' qtypakaidulu ', qtypakaidulu, ' habis ', habis) pesan
  FROM barang_hpp
 WHERE qtypakai < 0 OR qtypakaidulu < 0 OR qtypakai + qtypakaidulu > qtybrg
    OR habis <> IF(qtybrg - qtypakai - qtypakaidulu = 0, 1, 0);

-- No unsettled row is settled beyond its quantity, and it is settled exactly when nothing is open.
SELECT CONCAT('barang_hpp_minus ', notrans, ' ', kodebarang, '/', idgudang, ': qtypakai ', qtypakai,
              ' qtydisesuaikan ', qtydisesuaikan, ' disesuaikan ', disesuaikan) pesan
  FROM barang_hpp_minus
 WHERE qtypakai <= 0 OR qtydisesuaikan < 0 OR qtydisesuaikan > qtypakai
    OR disesuaikan <> IF(qtydisesuaikan = qtypakai, 1, 0);

-- The open layers' remaining quantity less the unsettled shortfall is the running stock.
SELECT CONCAT('lapisan ', x.kodebarang, '/', x.idgudang, ': sisa ', SUM(x.sisa), ' - minus ', SUM(x.minus),
              ' <> stokakhir ', SUM(x.stok)) pesan
  FROM (SELECT kodebarang, idgudang, SUM(qtybrg - qtypakai - qtypakaidulu) sisa, 0 minus, 0 stok FROM barang_hpp
         GROUP BY kodebarang, idgudang
        UNION ALL
        SELECT kodebarang, idgudang, 0, SUM(qtypakai - qtydisesuaikan), 0 FROM barang_hpp_minus
         GROUP BY kodebarang, idgudang
        UNION ALL
        SELECT kodebarang, idgudang, 0, 0, SUM(stok) FROM stokakhir GROUP BY kodebarang, idgudang) x
 GROUP BY x.kodebarang, x.idgudang
HAVING SUM(x.sisa) - SUM(x.minus) <> SUM(x.stok);

-- Each document's slices plus its shortfall are what its stock card issued.
SELECT CONCAT('dokumen ', x.notrans, ' ', x.kodebarang, ': potongan ', SUM(x.potong), ' + minus ', SUM(x.minus),
              ' <> keluar ', SUM(x.keluar)) pesan
  FROM (SELECT notranspakai notrans, kodebarang, qtypakai potong, 0 minus, 0 keluar FROM barang_hpp_pakai
        UNION ALL
        SELECT notrans, kodebarang, 0, qtypakai, 0 FROM barang_hpp_minus
        UNION ALL
        SELECT kodetransaksi, kodebarang, 0, 0, stok_out FROM kartu_stok WHERE jenistransaksi IN (1, 3, 4, 5)) x
 GROUP BY x.notrans, x.kodebarang
HAVING SUM(x.potong) + SUM(x.minus) <> SUM(x.keluar);

-- What a layer has used is what the slices taken from it record.
SELECT CONCAT('pemakaian ', x.notrans, ' ', x.kodebarang, ': qtypakai ', SUM(x.pakai), ' <> potongan ',
              SUM(x.potong)) pesan
  FROM (SELECT notrans, kodebarang, SUM(qtypakai) pakai, 0 potong FROM barang_hpp GROUP BY notrans, kodebarang
        UNION ALL
        SELECT notrans, kodebarang, 0, SUM(qtypakai) FROM barang_hpp_pakai GROUP BY notrans, kodebarang) x
 GROUP BY x.notrans, x.kodebarang
HAVING SUM(x.pakai) <> SUM(x.potong);

-- What layers settled is what the unsettled rows record as settled, per item.
SELECT CONCAT('penyesuaian ', x.kodebarang, ': qtypakaidulu ', SUM(x.dulu), ' <> qtydisesuaikan ', SUM(x.sesuai)) pesan
  FROM (SELECT kodebarang, SUM(qtypakaidulu) dulu, 0 sesuai FROM barang_hpp GROUP BY kodebarang
        UNION ALL
        SELECT kodebarang, 0, SUM(qtydisesuaikan) FROM barang_hpp_minus GROUP BY kodebarang) x
 GROUP BY x.kodebarang
HAVING SUM(x.dulu) <> SUM(x.sesuai);

-- A posted customer or supplier exchange has one stock-card row per returned line
-- (kind 9 in, or 7 out) and, once its exchange phase is recorded, one per
-- replacement line (kind 10 out, or 8 in), each at the line's base quantity in the
-- header's warehouse; an unposted one has none. A phase written twice or lost
-- shows here.
SELECT CONCAT('penukaran ', x.notrans, ' ', x.kodebarang, '/', IFNULL(x.idgudang, '-'), ' jenis ', x.jenis, ': ',
              SUM(x.baris), ' baris ', SUM(x.qty), ' <> kartu_stok ', SUM(x.kbaris), ' baris ', SUM(x.kqty)) pesan
  FROM (SELECT e.notrans, e.kodebarang, e.idgudang, e.jenis, 1 baris,
               IF(e.jenis IN (9, 8), 1, -1) * e.qty *
               (SELECT IF(IFNULL(MAX(s.jumlahkonv * s.jumlahasli), 0) = 0, 1, MAX(s.jumlahkonv * s.jumlahasli))
                  FROM barang_satuan s JOIN barang g ON g.kodebarang = s.kodebarang
                 WHERE s.kodebarang = e.kodebarang AND s.idsatuan_konv = e.idsatuan
                   AND IFNULL(g.idsatuan, -1) <> e.idsatuan) qty, 0 kbaris, 0 kqty
          FROM (SELECT p.nopenukaranpelanggan notrans, d.kodebarang, p.idgudangbs idgudang, 9 jenis, d.qty, d.idsatuan
                  FROM penukaran_pelanggan p JOIN penukaran_pelanggan_bs d USING (nopenukaranpelanggan)
                 WHERE p.posting = 1
                UNION ALL
                SELECT p.nopenukaranpelanggan, d.kodebarang, p.idgudangstandart, 10, d.qty, d.idsatuan
                  FROM penukaran_pelanggan p JOIN penukaran_pelanggan_standart d USING (nopenukaranpelanggan)
                 WHERE p.posting = 1 AND p.penukaran = 1
                UNION ALL
                SELECT p.nopenukaransupplier, d.kodebarang, p.idgudangbs, 7, d.qty, d.idsatuan
                  FROM penukaran_supplier p JOIN penukaran_supplier_bs d USING (nopenukaransupplier)
                 WHERE p.posting = 1
                UNION ALL
                SELECT p.nopenukaransupplier, d.kodebarang, p.idgudangstandart, 8, d.qty, d.idsatuan
                  FROM penukaran_supplier p JOIN penukaran_supplier_standart d USING (nopenukaransupplier)
                 WHERE p.posting = 1 AND p.penukaran = 1) e
        UNION ALL
        SELECT kodetransaksi, kodebarang, idgudang, jenistransaksi, 0, 0, 1, stok_in - stok_out
          FROM kartu_stok WHERE jenistransaksi BETWEEN 7 AND 10) x
 GROUP BY x.notrans, x.kodebarang, x.idgudang, x.jenis
HAVING SUM(x.baris) <> SUM(x.kbaris) OR SUM(x.qty) <> SUM(x.kqty);
