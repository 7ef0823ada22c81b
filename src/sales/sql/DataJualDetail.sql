-- The lines of the list's current sale.
SELECT jd.*, b.`kode`, ROUND(jd.`hargajual`) AS roundhargajual, s.`satuan`, m.`merk`, t.`tipe`,
       ROUND((jd.`hargajual` - (jd.`diskpersen` / 100 * jd.`hargajual`) - jd.`disknilai` - jd.`diskabcnominal`) * jd.`qty`) AS subtotal
FROM `jualdetail` jd
LEFT JOIN `barang` b ON b.`kodebarang` = jd.`kodebarang`
LEFT JOIN `satuan` s ON s.`idsatuan` = jd.`idsatuan`
LEFT JOIN `merk` m ON m.`idmerk` = b.`idmerk`
LEFT JOIN `tipe` t ON t.`idtipe` = b.`idtipe`
WHERE jd.`nonota` = :nonota
ORDER BY jd.`nourut`
