-- The lines of one purchase under its open-debt row.
SELECT bd.*, b.`kode`, m.`merk`, t.`tipe`, s.`satuan`,
       COALESCE(bd.`qty` * (bd.`hargabeli` - bd.`disknominal` - bd.`disknilai` - bd.`diskabcnominal`), 0)
         AS subtotalDetail
FROM `belidetail` bd
LEFT JOIN `satuan` s ON s.`idsatuan` = bd.`idsatuan`
LEFT JOIN `barang` b ON b.`kodebarang` = bd.`kodebarang`
LEFT JOIN `merk` m ON m.`idmerk` = b.`idmerk`
LEFT JOIN `tipe` t ON t.`idtipe` = b.`idtipe`
WHERE bd.`nofaktur` = :faktur
ORDER BY bd.`namabarang`, bd.`nourut`
