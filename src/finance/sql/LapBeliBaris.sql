-- One row per purchase line of the period with its purchase's header amounts.
-- {Nota} and {Termin} are the columns the purchase-data report adds.
SELECT b.`nofaktur`, {Nota}b.`idsupplier`, b.`tanggal`, b.`subtotal`, b.`diskpersen`, b.`disknominal`,
       b.`disknilai`, b.`diskabc`, b.`diskabcnominal`,
       b.`disknominal` + b.`disknilai` + b.`diskabcnominal` AS disktotal, b.`pajakpersen`, b.`pajaknominal`,
       IFNULL(b.`subtotal` - (b.`disknominal` + b.`disknilai` + b.`diskabcnominal`) + b.`pajaknominal`, 0) AS total,
       s.`nama` AS namasupplier, s.`alamat`, b.`posting`, b.`pembayaran`, b.`retur`, b.`idgudang`,
       g.`asalgudang` AS namagudang,
       bd.`nourut`, bd.`kodebarang`, bd.`namabarang`, bd.`qty`, bd.`idsatuan`, bd.`hargabeli`, bd.`diskpersen`,
       bd.`disknominal`, bd.`disknilai`, bd.`diskabc`, bd.`diskabcnominal`, bd.`hargajual`, bd.`memo`,
       bd.`hargajual_lama`, bd.`status`, bd.`kadaluarsa`,
       IFNULL(ROUND(bd.`qty` * (bd.`hargabeli` - (bd.`disknominal` + bd.`disknilai` + bd.`diskabcnominal`)), 4), 0)
         AS subtotalDetail,
       br.`kode`, st.`satuan`{Termin}
FROM `beli` b
LEFT JOIN `belidetail` bd ON bd.`nofaktur` = b.`nofaktur`
LEFT JOIN `barang` br ON br.`kodebarang` = bd.`kodebarang`
LEFT JOIN `supplier` s ON s.`idsupplier` = b.`idsupplier`
LEFT JOIN `gudang` g ON g.`idgudang` = b.`idgudang`
LEFT JOIN `satuan` st ON st.`idsatuan` = bd.`idsatuan`
LEFT JOIN `termin` tr ON tr.`idtermin` = b.`idtermin`
WHERE b.`tanggal` >= :dari AND b.`tanggal` < :sampai
ORDER BY b.`tanggal` DESC, b.`nofaktur` DESC, bd.`nourut`
