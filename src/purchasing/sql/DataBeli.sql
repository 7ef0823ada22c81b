-- The purchase list: each purchase with its supplier, warehouse, amounts and flags.
-- `tempo` is the total of a credit purchase, `tunai` that of a cash one (term 1);
-- `tt` marks a sales invoice's trade-in purchase.
SELECT bl.`nofaktur`, bl.`nonota`, bl.`idgudang`, g.`asalgudang`, bl.`idsupplier`, s.`nama`,
       bl.`tanggal`, bl.`idtermin`, bl.`jatuhtempo`, bl.`diskpersen`,
       ((bl.`diskpersen` / 100) * bl.`subtotal`) AS disknominal,
       bl.`disknilai`, bl.`diskabcnominal`,
       (bl.`disknominal` + bl.`disknilai` + bl.`diskabcnominal`) AS disktotal,
       IF(bl.`idtermin` = 1, 0,
          COALESCE((bl.`subtotal` - bl.`disknominal` - bl.`disknilai` - bl.`diskabcnominal` + bl.`pajaknominal` + bl.`biayaangkut`), 0)) AS tempo,
       IF(bl.`idtermin` = 1,
          COALESCE((bl.`subtotal` - bl.`disknominal` - bl.`disknilai` - bl.`diskabcnominal` + bl.`pajaknominal` + bl.`biayaangkut`), 0), 0) AS tunai,
       COALESCE((bl.`subtotal` - bl.`disknominal` - bl.`disknilai` - bl.`diskabcnominal` + bl.`pajaknominal` + bl.`biayaangkut`), 0) AS total,
       s.`nama` AS namasupplier, s.`alamat`, bl.`posting`, bl.`pembayaran`, bl.`retur`,
       g.`asalgudang` AS namagudang, bl.`posting_ak`, bl.`nojurnal`,
       CAST(IF((SELECT COUNT(*) FROM `belidetail` WHERE `nofaktur` = bl.`nofaktur` AND `status` = 'TT') > 0, 1, 0) AS UNSIGNED) AS tt,
       bl.`biayaangkut`, bl.`pajaknominal`
FROM `beli` bl
LEFT JOIN `supplier` s ON s.`idsupplier` = bl.`idsupplier`
LEFT JOIN `gudang` g ON g.`idgudang` = bl.`idgudang`
