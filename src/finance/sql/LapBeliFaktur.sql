-- The purchases of the period, one row each; tt = 1 when one of its lines is a
-- trade-in line.
SELECT b.`nofaktur`, b.`nonota`, b.`idgudang`, g.`asalgudang`, b.`idsupplier`, s.`nama`, b.`tanggal`,
       b.`diskpersen`, ROUND(b.`diskpersen` / 100 * b.`subtotal`, 4) AS disknominal, b.`disknilai`,
       b.`disknominal` + b.`disknilai` + b.`diskabcnominal` AS disktotal,
       IFNULL(b.`subtotal` - (b.`disknominal` + b.`disknilai` + b.`diskabcnominal`) + b.`pajaknominal`, 0) AS total,
       s.`nama` AS namasupplier, s.`alamat`, b.`posting`, b.`pembayaran`, b.`retur`, g.`asalgudang` AS namagudang,
       b.`posting_ak`, b.`nojurnal`,
       IF(EXISTS (SELECT 1 FROM `belidetail` d WHERE d.`nofaktur` = b.`nofaktur` AND d.`status` = 'TT'), 1, 0) AS tt
FROM `beli` b
LEFT JOIN `supplier` s ON s.`idsupplier` = b.`idsupplier`
LEFT JOIN `gudang` g ON g.`idgudang` = b.`idgudang`
WHERE b.`tanggal` >= :dari AND b.`tanggal` < :sampai
ORDER BY b.`tanggal` DESC, b.`nofaktur` DESC
