-- Daily accumulation of the purchases or sales of the period ({Tabel} and the day
-- {Hari} of its date): a document's total is subtotal - header discounts + tax +
-- freight; cash documents have term 1, credit ones another term.
SELECT {Hari} AS tanggal,
       SUM(x.`disknominal`) AS disknominal, SUM(x.`diskabcnominal`) AS diskabcnominal,
       SUM(x.`disknilai`) AS disknilai,
       SUM(x.`disknominal` + x.`disknilai` + x.`diskabcnominal`) AS disktotal,
       SUM(IF(x.`idtermin` <> 1, x.`total`, 0)) AS tempo,
       SUM(IF(x.`idtermin` = 1, x.`total`, 0)) AS tunai,
       SUM(x.`total`) AS total, SUM(x.`biayaangkut`) AS biayaangkut, SUM(x.`pajaknominal`) AS pajaknominal
FROM (SELECT f.`tanggal`, f.`idtermin`, f.`disknominal`, f.`diskabcnominal`, f.`disknilai`, f.`biayaangkut`,
             f.`pajaknominal`,
             IFNULL(f.`subtotal` - (f.`disknominal` + f.`disknilai` + f.`diskabcnominal`) + f.`pajaknominal`
                    + f.`biayaangkut`, 0) AS total
      FROM {Tabel} f
      WHERE f.`tanggal` >= :dari AND f.`tanggal` < :sampai) x
GROUP BY {Hari}
ORDER BY {Hari}
