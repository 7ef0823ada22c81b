-- Delivery note (kind 8): the sale's lines of item group "barang", with the driver.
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
       j.posting, j.penerimaan, j.retur,
       :sopir AS sopir
  FROM jual j
  LEFT JOIN jualdetail jd ON jd.nonota = j.nonota
  LEFT JOIN pelanggan p ON p.idpelanggan = j.idpelanggan
  LEFT JOIN satuan s ON s.idsatuan = jd.idsatuan
  LEFT JOIN karyawan k ON k.idkaryawan = j.idkaryawan
  LEFT JOIN barang b ON b.kodebarang = jd.kodebarang
  LEFT JOIN (SELECT x.nonota, SUM((x.hargajual * (1 - x.diskpersen / 100) - x.disknilai) * x.qty) AS subtotal1
               FROM jualdetail x WHERE x.nonota = :nonota GROUP BY x.nonota) agg ON agg.nonota = j.nonota
 WHERE b.grup = 'barang' AND j.nonota = :nonota
 ORDER BY jd.nourut
