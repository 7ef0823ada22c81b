-- The purchase return list: each return with its employee, warehouse, purchase
-- date and supplier.
SELECT rb.*, k.`nama` AS namakaryawan, g.`asalgudang`,
       b.`tanggal` AS tanggalbeli, s.`nama` AS namasupplier, s.`alamat`
FROM `returbeli` rb
LEFT JOIN `karyawan` k ON k.`idkaryawan` = rb.`idkaryawan`
LEFT JOIN `gudang` g ON g.`idgudang` = rb.`idgudang`
LEFT JOIN `beli` b ON b.`nofaktur` = rb.`nofaktur`
LEFT JOIN `supplier` s ON s.`idsupplier` = b.`idsupplier`
