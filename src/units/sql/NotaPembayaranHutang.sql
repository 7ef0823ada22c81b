-- Supplier payment (kind 9).
SELECT p.*, pp.*, s.nama, bl.tanggal, bl.jatuhtempo, bl.nonota
  FROM pembayaran_penyelesaian pp
  LEFT JOIN pembayaran p ON p.idpembayaran = pp.idpembayaran
  LEFT JOIN supplier s ON s.idsupplier = p.idsupplier
  LEFT JOIN beli bl ON bl.nofaktur = pp.nofaktur
 WHERE pp.idpembayaran = :nomor
 ORDER BY pp.nourut
