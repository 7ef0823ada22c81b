-- One row per purchase line of the period with its purchase's header amounts.
-- {Nota} and {Termin} are the columns the purchase-data report adds. total is the
-- purchase's total (lines less header discounts, with tax and freight); kepala is
-- 1 on the purchase's first line only, so that a template sums the header amounts
-- once per purchase; tt marks a trade-in purchase (taken with a sale, no cash).
SELECT b.`nofaktur`, {Nota}b.`idsupplier`, b.`tanggal`, b.`subtotal`, b.`diskpersen`, b.`disknominal`,
       b.`disknilai`, b.`diskabc`, b.`diskabcnominal`,
       b.`disknominal` + b.`disknilai` + b.`diskabcnominal` AS disktotal, b.`pajakpersen`, b.`pajaknominal`,
       IFNULL(b.`subtotal` - (b.`disknominal` + b.`disknilai` + b.`diskabcnominal`) + b.`pajaknominal`
              + b.`biayaangkut`, 0) AS total,
       b.`biayaangkut`, b.`idtermin`, IF({TukarTambah}, 1, 0) AS tt,
       IF(bd.`nourut` IS NULL
            OR bd.`nourut` = (SELECT MIN(x.`nourut`) FROM `belidetail` x WHERE x.`nofaktur` = b.`nofaktur`), 1, 0)
         AS kepala,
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
