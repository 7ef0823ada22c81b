-- Sales invoice (kind 1): the sold lines, then the trade-in lines of the purchase
-- that records them (negative amounts), each by line number. Every row carries the
-- sale's own header (h), so that a summary reads the sale's money from any row:
-- the sold lines add up to subtotal1, the trade-in lines to minus tukartambah, and
-- subtotal1 - tukartambah - disktotal + pajaknominal + pembulatan = total.
WITH h AS (
  SELECT j.*,
         IFNULL((SELECT SUM(x.qty * (x.hargajual - (x.disknominal + x.disknilai + x.diskabcnominal)))
                   FROM jualdetail x WHERE x.nonota = j.nonota), 0) AS subtotal1,
         IFNULL((SELECT SUM(yd.qty * (yd.hargabeli - (yd.disknominal + yd.disknilai + yd.diskabcnominal)))
                   FROM beli y JOIN belidetail yd ON yd.nofaktur = y.nofaktur
                  WHERE y.nonota = j.nonota), 0) AS tukartambah,
         j.disknominal + j.disknilai + j.diskabcnominal AS disktotal,
         IFNULL(j.subtotal - (j.disknominal + j.disknilai + j.diskabcnominal) + j.pajaknominal + j.pembulatan, 0)
           AS total
    FROM jual j
   WHERE j.nonota = :nonota)
SELECT h.nonota, h.nofaktur, h.idpelanggan, h.tanggal, h.memo, b.kode,
       jd.nourut, jd.kodebarang, jd.namabarang, jd.qty, jd.idsatuan, jd.hargajual,
       jd.diskpersen AS diskpersendtl, jd.disknominal AS disknominaldtl, jd.disknilai AS disknilaidtl,
       jd.diskabc AS diskabcdtl, jd.diskabcnominal AS diskabcnominaldtl,
       jd.memo, jd.hargapokok, jd.status,
       jd.qty * (jd.hargajual - (jd.disknominal + jd.disknilai + jd.diskabcnominal)) AS subtotalperitem,
       s.satuan,
       h.subtotal1,
       h.diskpersen, h.disknominal, h.disknilai, h.diskabc, h.diskabcnominal, h.pajaknominal, h.pajakpersen,
       h.disktotal,
       h.subtotal,
       (jd.hargajual - jd.diskpersen / 100 * jd.hargajual - jd.disknilai) * jd.qty AS subtotal,
       h.total,
       p.nama AS namapelanggan, p.alamat, k.nama AS namakaryawan,
       h.posting, h.penerimaan, h.retur, h.jatuhtempo,
       t.termin, t.hari, t.bulan, t.tahun,
       h.bayar, h.kembalian AS kembali,
       h.tukartambah, h.pembulatan,
       0 AS urutanbagian
  FROM h
  LEFT JOIN jualdetail jd ON jd.nonota = h.nonota
  LEFT JOIN barang b ON b.kodebarang = jd.kodebarang
  LEFT JOIN pelanggan p ON p.idpelanggan = h.idpelanggan
  LEFT JOIN satuan s ON s.idsatuan = jd.idsatuan
  LEFT JOIN termin t ON t.idtermin = h.idtermin
  LEFT JOIN karyawan k ON k.idkaryawan = h.idkaryawan
UNION ALL
SELECT bl.nonota, bl.nofaktur, bl.idsupplier, bl.tanggal, h.memo, b.kode,
       bd.nourut, bd.kodebarang, bd.namabarang, bd.qty, bd.idsatuan, bd.hargajual * -1,
       0, 0, 0, 0, 0,
       bd.memo, bd.hargabeli, bd.status,
       bd.qty * (bd.hargabeli - (bd.disknominal + bd.disknilai + bd.diskabcnominal)) * -1,
       s.satuan,
       h.subtotal1,
       h.diskpersen, h.disknominal, h.disknilai, h.diskabc, h.diskabcnominal, h.pajaknominal, h.pajakpersen,
       h.disktotal,
       h.subtotal,
       bd.hargabeli * bd.qty,
       h.total,
       '-', '-', k.nama,
       bl.posting, 0, 0, 0,
       t.termin, t.hari, t.bulan, t.tahun,
       h.bayar, h.kembalian,
       h.tukartambah, h.pembulatan,
       1
  FROM beli bl
  JOIN h ON h.nonota = bl.nonota
  LEFT JOIN belidetail bd ON bd.nofaktur = bl.nofaktur
  LEFT JOIN barang b ON b.kodebarang = bd.kodebarang
  LEFT JOIN satuan s ON s.idsatuan = bd.idsatuan
  LEFT JOIN termin t ON t.idtermin = bl.idtermin
  LEFT JOIN karyawan k ON k.idkaryawan = bl.idkaryawan
 ORDER BY urutanbagian, nourut
