-- Sales invoice (kind 1): the sold lines, then the trade-in lines of the purchase
-- that records them (negative prices), each by line number.
SELECT j.nonota, j.nofaktur, j.idpelanggan, j.tanggal, j.memo, b.kode,
       jd.nourut, jd.kodebarang, jd.namabarang, jd.qty, jd.idsatuan, jd.hargajual,
       jd.diskpersen AS diskpersendtl, jd.disknominal AS disknominaldtl, jd.disknilai AS disknilaidtl,
       jd.diskabc AS diskabcdtl, jd.diskabcnominal AS diskabcnominaldtl,
       jd.memo, jd.hargapokok, jd.status,
       jd.qty * (jd.hargajual - (jd.disknominal + jd.disknilai + jd.diskabcnominal)) AS subtotalperitem,
       s.satuan,
       agg.subtotal1,
       j.diskpersen, j.disknominal, j.disknilai, j.diskabc, j.diskabcnominal, j.pajaknominal, j.pajakpersen,
       j.disknilai + j.diskpersen / 100 * agg.subtotal1 AS disktotal,
       j.subtotal,
       (jd.hargajual - jd.diskpersen / 100 * jd.hargajual - jd.disknilai) * jd.qty AS subtotal,
       IFNULL(j.subtotal - (j.disknominal + j.disknilai + j.diskabcnominal) + j.pajaknominal, 0) AS total,
       p.nama AS namapelanggan, p.alamat, k.nama AS namakaryawan,
       j.posting, j.penerimaan, j.retur, j.jatuhtempo,
       t.termin, t.hari, t.bulan, t.tahun,
       j.bayar, j.kembalian AS kembali,
       0 AS urutanbagian
  FROM jual j
  LEFT JOIN jualdetail jd ON jd.nonota = j.nonota
  LEFT JOIN barang b ON b.kodebarang = jd.kodebarang
  LEFT JOIN pelanggan p ON p.idpelanggan = j.idpelanggan
  LEFT JOIN satuan s ON s.idsatuan = jd.idsatuan
  LEFT JOIN termin t ON t.idtermin = j.idtermin
  LEFT JOIN karyawan k ON k.idkaryawan = j.idkaryawan
  LEFT JOIN (SELECT x.nonota, SUM((x.hargajual * (1 - x.diskpersen / 100) - x.disknilai) * x.qty) AS subtotal1
               FROM jualdetail x WHERE x.nonota = :nonota GROUP BY x.nonota) agg ON agg.nonota = j.nonota
 WHERE j.nonota = :nonota
UNION ALL
SELECT bl.nonota, bl.nofaktur, bl.idsupplier, bl.tanggal, bl.memo, b.kode,
       bd.nourut, bd.kodebarang, bd.namabarang, bd.qty, bd.idsatuan, bd.hargajual * -1,
       0, 0, 0, 0, 0,
       bd.memo, bd.hargabeli, bd.status,
       bd.qty * bd.hargabeli * -1,
       s.satuan,
       agg.jumlah,
       0, 0, 0, 0, 0, 0, 0,
       0,
       bl.subtotal,
       bd.hargabeli * bd.qty,
       IFNULL(bl.subtotal, 0),
       '-', '-', k.nama,
       bl.posting, 0, 0, 0,
       t.termin, t.hari, t.bulan, t.tahun,
       0, 0,
       1
  FROM beli bl
  LEFT JOIN belidetail bd ON bd.nofaktur = bl.nofaktur
  LEFT JOIN barang b ON b.kodebarang = bd.kodebarang
  LEFT JOIN satuan s ON s.idsatuan = bd.idsatuan
  LEFT JOIN termin t ON t.idtermin = bl.idtermin
  LEFT JOIN karyawan k ON k.idkaryawan = bl.idkaryawan
  LEFT JOIN (SELECT x.nofaktur, SUM(x.hargabeli * x.qty) AS jumlah
               FROM belidetail x GROUP BY x.nofaktur) agg ON agg.nofaktur = bl.nofaktur
 WHERE bl.nonota = :nonota
 ORDER BY urutanbagian, nourut
