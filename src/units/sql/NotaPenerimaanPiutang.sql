-- Customer receipt (kind 10).
SELECT p.*, pp.*, pl.nama, j.tanggal, j.jatuhtempo, j.nofaktur
  FROM penerimaan_penyelesaian pp
  LEFT JOIN penerimaan p ON p.idpenerimaan = pp.idpenerimaan
  LEFT JOIN pelanggan pl ON pl.idpelanggan = p.idpelanggan
  LEFT JOIN jual j ON j.nonota = pp.nonota
 WHERE pp.idpenerimaan = :nomor
 ORDER BY pp.nourut
