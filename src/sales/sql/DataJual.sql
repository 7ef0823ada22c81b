-- The sales list: each sale with its customer, warehouse, amounts and flags.
-- `subtotal1` is the lines' amount after their percent and fixed discounts, summed
-- per sale in the joined table `t` (the server groups the lines of each listed sale
-- only, reading them once), and the document's percent discount is taken of it; the stored header amounts make `total`. `tempo` is the total of a
-- credit sale, `tunaicash` and `tunainoncash` that of a cash sale (term 1) by its
-- payment kind. The receipt mode adds its columns at the marker after `nojurnal`.
SELECT j.`nonota`, j.`nofaktur`, j.`idpelanggan`, j.`tanggal`, j.`idgudang`, g.`asalgudang`,
       t.`subtotal1`, j.`diskpersen`, j.`disknilai`,
       (j.`diskpersen` / 100) * t.`subtotal1` AS disknominal,
       (j.`disknominal` + j.`disknilai` + j.`diskabcnominal`) AS disktotal,
       IF(j.`idtermin` = 1, 0,
          COALESCE(j.`subtotal` - j.`disknominal` - j.`disknilai` - j.`diskabcnominal` + j.`pajaknominal`, 0)) AS tempo,
       IF(j.`idtermin` = 1 AND j.`jenisbayar` = 'cash',
          COALESCE(j.`subtotal` - j.`disknominal` - j.`disknilai` - j.`diskabcnominal` + j.`pajaknominal`, 0), 0) AS tunaicash,
       IF(j.`idtermin` = 1 AND j.`jenisbayar` = 'non cash',
          COALESCE(j.`subtotal` - j.`disknominal` - j.`disknilai` - j.`diskabcnominal` + j.`pajaknominal`, 0), 0) AS tunainoncash,
       COALESCE(j.`subtotal` - j.`disknominal` - j.`disknilai` - j.`diskabcnominal` + j.`pajaknominal`, 0) AS total,
       p.`nama` AS namapelanggan, p.`alamat`,
       j.`posting`, j.`penerimaan`, j.`retur`, j.`posting_ak`, j.`nojurnal`{Tambahan}
FROM `jual` j
LEFT JOIN (SELECT d.`nonota`, SUM((d.`hargajual` * (1 - d.`diskpersen` / 100) - d.`disknilai`) * d.`qty`) AS subtotal1
             FROM `jualdetail` d GROUP BY d.`nonota`) t ON t.`nonota` = j.`nonota`
LEFT JOIN `pelanggan` p ON p.`idpelanggan` = j.`idpelanggan`
LEFT JOIN `gudang` g ON g.`idgudang` = j.`idgudang`
