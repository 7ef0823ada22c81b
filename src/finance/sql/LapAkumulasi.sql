-- Daily accumulation of the purchases or sales of the period ({Tabel} and the day
-- {Hari} of its date): a document's total is subtotal - header discounts + tax +
-- freight (+ rounding, {Bulat}, on sales), so subtotal - disktotal + pajaknominal
-- + biayaangkut + pembulatan = total = tunai + tempo + tukartambah. Cash documents
-- have term 1, credit ones another term; a trade-in purchase ({TukarTambah}) is
-- neither: its value came off a sale.
SELECT {Hari} AS tanggal, SUM(x.`subtotal`) AS subtotal,
       SUM(x.`disknominal`) AS disknominal, SUM(x.`diskabcnominal`) AS diskabcnominal,
       SUM(x.`disknilai`) AS disknilai,
       SUM(x.`disknominal` + x.`disknilai` + x.`diskabcnominal`) AS disktotal,
       SUM(IF(x.`tt` = 0 AND x.`idtermin` <> 1, x.`total`, 0)) AS tempo,
       SUM(IF(x.`tt` = 0 AND x.`idtermin` = 1, x.`total`, 0)) AS tunai,
       SUM(IF(x.`tt` = 1, x.`total`, 0)) AS tukartambah,
       SUM(x.`total`) AS total, SUM(x.`biayaangkut`) AS biayaangkut, SUM(x.`pajaknominal`) AS pajaknominal,
       SUM(x.`pembulatan`) AS pembulatan
FROM (SELECT b.`tanggal`, b.`idtermin`, b.`subtotal`, b.`disknominal`, b.`diskabcnominal`, b.`disknilai`,
             b.`biayaangkut`, b.`pajaknominal`, {Bulat} AS pembulatan, IF({TukarTambah}, 1, 0) AS tt,
             IFNULL(b.`subtotal` - (b.`disknominal` + b.`disknilai` + b.`diskabcnominal`) + b.`pajaknominal`
                    + b.`biayaangkut` + {Bulat}, 0) AS total
      FROM {Tabel} b
      WHERE b.`tanggal` >= :dari AND b.`tanggal` < :sampai) x
GROUP BY {Hari}
ORDER BY {Hari}
