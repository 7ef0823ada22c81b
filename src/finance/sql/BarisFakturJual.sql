-- The lines of one sale under its open-receivable row.
SELECT jd.*, b.`kode`, ROUND(jd.`hargajual`) AS roundhargajual, s.`satuan`, m.`merk`, t.`tipe`,
       ROUND((jd.`hargajual` - jd.`diskpersen` / 100 * jd.`hargajual` - jd.`disknilai` - jd.`diskabcnominal`)
             * jd.`qty`) AS subtotal
FROM `jualdetail` jd
LEFT JOIN `satuan` s ON s.`idsatuan` = jd.`idsatuan`
LEFT JOIN `barang` b ON b.`kodebarang` = jd.`kodebarang`
LEFT JOIN `merk` m ON m.`idmerk` = b.`idmerk`
LEFT JOIN `tipe` t ON t.`idtipe` = b.`idtipe`
WHERE jd.`nonota` = :faktur
ORDER BY jd.`nourut`
