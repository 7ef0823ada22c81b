-- The purchases of the period, one row each, with their totals (lines less header
-- discounts, with tax and freight); tt = 1 for a trade-in purchase.
SELECT b.`nofaktur`, b.`nonota`, b.`idgudang`, g.`asalgudang`, b.`idsupplier`, s.`nama`, b.`tanggal`,
       b.`diskpersen`, ROUND(b.`diskpersen` / 100 * b.`subtotal`, 4) AS disknominal, b.`disknilai`,
       b.`disknominal` + b.`disknilai` + b.`diskabcnominal` AS disktotal,
       IFNULL(b.`subtotal` - (b.`disknominal` + b.`disknilai` + b.`diskabcnominal`) + b.`pajaknominal`
              + b.`biayaangkut`, 0) AS total,
       b.`biayaangkut`, b.`idtermin`,
       s.`nama` AS namasupplier, s.`alamat`, b.`posting`, b.`pembayaran`, b.`retur`, g.`asalgudang` AS namagudang,
       b.`posting_ak`, b.`nojurnal`,
       IF({TukarTambah}, 1, 0) AS tt
FROM `beli` b
LEFT JOIN `supplier` s ON s.`idsupplier` = b.`idsupplier`
LEFT JOIN `gudang` g ON g.`idgudang` = b.`idgudang`
WHERE b.`tanggal` >= :dari AND b.`tanggal` < :sampai
ORDER BY b.`tanggal` DESC, b.`nofaktur` DESC
