-- Sales invoice (kind 1): the sold lines, then the trade-in lines of the purchase
-- that records them (negative amounts), each by line number. Every row carries the
-- sale's own header, so that a summary reads the sale's money from any row: the
-- sold lines add up to subtotal1, the trade-in lines to minus tukartambah, and
-- subtotal1 - tukartambah - disktotal + pajaknominal + pembulatan = total.
SELECT j.nonota, j.nofaktur, j.idpelanggan, j.tanggal, j.memo, b.kode,
       jd.nourut, jd.kodebarang, jd.namabarang, jd.qty, jd.idsatuan, jd.hargajual,
       jd.diskpersen AS diskpersendtl, jd.disknominal AS disknominaldtl, jd.disknilai AS disknilaidtl,
       jd.diskabc AS diskabcdtl, jd.diskabcnominal AS diskabcnominaldtl,
       jd.memo, jd.hargapokok, jd.status,
       jd.qty * (jd.hargajual - (jd.disknominal + jd.disknilai + jd.diskabcnominal)) AS subtotalperitem,
       s.satuan,
       IFNULL(agg.subtotal1, 0) AS subtotal1,
       j.diskpersen, j.disknominal, j.disknilai, j.diskabc, j.diskabcnominal, j.pajaknominal, j.pajakpersen,
       j.disknominal + j.disknilai + j.diskabcnominal AS disktotal,
       j.subtotal,
       (jd.hargajual - jd.diskpersen / 100 * jd.hargajual - jd.disknilai) * jd.qty AS subtotal,
       IFNULL(j.subtotal - (j.disknominal + j.disknilai + j.diskabcnominal) + j.pajaknominal + j.pembulatan, 0)
         AS total,
       p.nama AS namapelanggan, p.alamat, k.nama AS namakaryawan,
       j.posting, j.penerimaan, j.retur, j.jatuhtempo,
       t.termin, t.hari, t.bulan, t.tahun,
       j.bayar, j.kembalian AS kembali,
       IFNULL(tt.tukartambah, 0) AS tukartambah, j.pembulatan,
       0 AS urutanbagian
  FROM jual j
  LEFT JOIN jualdetail jd ON jd.nonota = j.nonota
  LEFT JOIN barang b ON b.kodebarang = jd.kodebarang
  LEFT JOIN pelanggan p ON p.idpelanggan = j.idpelanggan
  LEFT JOIN satuan s ON s.idsatuan = jd.idsatuan
  LEFT JOIN termin t ON t.idtermin = j.idtermin
  LEFT JOIN karyawan k ON k.idkaryawan = j.idkaryawan
  LEFT JOIN (SELECT x.nonota, SUM(x.qty * (x.hargajual - (x.disknominal + x.disknilai + x.diskabcnominal)))
                      AS subtotal1
               FROM jualdetail x WHERE x.nonota = :nonota GROUP BY x.nonota) agg ON agg.nonota = j.nonota
  LEFT JOIN (SELECT y.nonota, SUM(yd.qty * (yd.hargabeli - (yd.disknominal + yd.disknilai + yd.diskabcnominal)))
                      AS tukartambah
               FROM beli y JOIN belidetail yd ON yd.nofaktur = y.nofaktur
              WHERE y.nonota = :nonota GROUP BY y.nonota) tt ON tt.nonota = j.nonota
 WHERE j.nonota = :nonota
UNION ALL
SELECT bl.nonota, bl.nofaktur, bl.idsupplier, bl.tanggal, j.memo, b.kode,
       bd.nourut, bd.kodebarang, bd.namabarang, bd.qty, bd.idsatuan, bd.hargajual * -1,
       0, 0, 0, 0, 0,
       bd.memo, bd.hargabeli, bd.status,
       bd.qty * (bd.hargabeli - (bd.disknominal + bd.disknilai + bd.diskabcnominal)) * -1,
       s.satuan,
       IFNULL(agg.subtotal1, 0),
       j.diskpersen, j.disknominal, j.disknilai, j.diskabc, j.diskabcnominal, j.pajaknominal, j.pajakpersen,
       j.disknominal + j.disknilai + j.diskabcnominal,
       j.subtotal,
       bd.hargabeli * bd.qty,
       IFNULL(j.subtotal - (j.disknominal + j.disknilai + j.diskabcnominal) + j.pajaknominal + j.pembulatan, 0),
       '-', '-', k.nama,
       bl.posting, 0, 0, 0,
       t.termin, t.hari, t.bulan, t.tahun,
       j.bayar, j.kembalian,
       IFNULL(tt.tukartambah, 0), j.pembulatan,
       1
  FROM beli bl
  JOIN jual j ON j.nonota = bl.nonota
  LEFT JOIN belidetail bd ON bd.nofaktur = bl.nofaktur
  LEFT JOIN barang b ON b.kodebarang = bd.kodebarang
  LEFT JOIN satuan s ON s.idsatuan = bd.idsatuan
  LEFT JOIN termin t ON t.idtermin = bl.idtermin
  LEFT JOIN karyawan k ON k.idkaryawan = bl.idkaryawan
  LEFT JOIN (SELECT x.nonota, SUM(x.qty * (x.hargajual - (x.disknominal + x.disknilai + x.diskabcnominal)))
                      AS subtotal1
               FROM jualdetail x WHERE x.nonota = :nonota GROUP BY x.nonota) agg ON agg.nonota = j.nonota
  LEFT JOIN (SELECT y.nonota, SUM(yd.qty * (yd.hargabeli - (yd.disknominal + yd.disknilai + yd.diskabcnominal)))
                      AS tukartambah
               FROM beli y JOIN belidetail yd ON yd.nofaktur = y.nofaktur
              WHERE y.nonota = :nonota GROUP BY y.nonota) tt ON tt.nonota = j.nonota
 WHERE bl.nonota = :nonota
 ORDER BY urutanbagian, nourut
