-- The means of payment of a supplier payment (kind 9), dataset "DetailTerbayar" of its note.
SELECT p.*, pt.*, b.namabank
  FROM pembayaran_terbayar pt
  LEFT JOIN pembayaran p ON p.idpembayaran = pt.idpembayaran
  LEFT JOIN bank b ON b.idbank = pt.idbank
 WHERE pt.idpembayaran = :nomor
 ORDER BY pt.nourut
