-- Cashier receipt (kind 7). :harga is 0 for a cashier who may not see prices:
-- every price, discount, cost, subtotal, tax, rounding, total and payment then
-- reads 0, the change stays. The lines add up to subtotal1, and
-- subtotal1 - disktotal + pajaknominal + pembulatan = total = bayar - kembali.
SELECT j.nonota, j.nofaktur, j.idpelanggan, j.tanggal, j.memo, b.kode,
       jd.nonota, jd.nourut, jd.kodebarang, jd.namabarang, jd.qty, jd.idsatuan,
       IF(:harga, jd.hargajual, 0) AS hargajual,
       IF(:harga, jd.diskpersen, 0) AS diskpersen,
       IF(:harga, jd.disknominal, 0) AS disknominal,
       IF(:harga, jd.disknilai, 0) AS disknilai,
       IF(:harga, jd.diskabc, 0) AS diskabc,
       IF(:harga, jd.diskabcnominal, 0) AS diskabcnominal,
       jd.memo,
       IF(:harga, jd.hargapokok, 0) AS hargapokok,
       jd.status, jd.konsinyasi,
       IF(:harga, jd.qty * (jd.hargajual - (jd.disknominal + jd.disknilai + jd.diskabcnominal)), 0) AS subtotalperitem,
       s.satuan,
       IF(:harga, agg.subtotal1, 0) AS subtotal1,
       IF(:harga, j.diskpersen, 0) AS diskpersen,
       IF(:harga, j.disknominal, 0) AS disknominal,
       IF(:harga, j.disknilai, 0) AS disknilai,
       IF(:harga, j.diskabc, 0) AS diskabc,
       IF(:harga, j.diskabcnominal, 0) AS diskabcnominal,
       IF(:harga, j.pajaknominal, 0) AS pajaknominal,
       IF(:harga, j.pajakpersen, 0) AS pajakpersen,
       IF(:harga, j.disknilai + j.disknominal + j.diskabcnominal, 0) AS disktotal,
       IF(:harga, j.subtotal, 0) AS subtotal,
       IF(:harga, (jd.hargajual - (jd.disknilai + jd.disknominal + jd.diskabcnominal)) * jd.qty, 0) AS subtotal,
       IF(:harga, IFNULL(j.subtotal - (j.disknominal + j.disknilai + j.diskabcnominal) + j.pajaknominal
                         + j.pembulatan, 0), 0) AS total,
       p.nama AS namapelanggan, p.alamat, k.nama AS namakaryawan,
       j.posting, j.penerimaan, j.retur, j.jatuhtempo,
       t.termin, t.hari, t.bulan, t.tahun,
       IF(:harga, j.bayar, 0) AS bayar, j.kembalian AS kembali,
       IF(:harga, j.pembulatan, 0) AS pembulatan
  FROM jual j
  LEFT JOIN jualdetail jd ON jd.nonota = j.nonota
  LEFT JOIN barang b ON b.kodebarang = jd.kodebarang
  LEFT JOIN pelanggan p ON p.idpelanggan = j.idpelanggan
  LEFT JOIN satuan s ON s.idsatuan = jd.idsatuan
  LEFT JOIN termin t ON t.idtermin = j.idtermin
  LEFT JOIN karyawan k ON k.idkaryawan = j.idkaryawan
  LEFT JOIN (SELECT x.nonota, SUM((x.hargajual - (x.disknilai + x.disknominal + x.diskabcnominal)) * x.qty) AS subtotal1
               FROM jualdetail x WHERE x.nonota = :nonota GROUP BY x.nonota) agg ON agg.nonota = j.nonota
 WHERE j.nonota = :nonota
 ORDER BY jd.nourut
