-- The means of payment of a customer receipt (kind 10), dataset "DetailTerbayar" of its note.
SELECT p.*, pt.*, b.namabank
  FROM penerimaan_terbayar pt
  LEFT JOIN penerimaan p ON p.idpenerimaan = pt.idpenerimaan
  LEFT JOIN bank b ON b.idbank = pt.idbank
 WHERE pt.idpenerimaan = :nomor
 ORDER BY pt.nourut
