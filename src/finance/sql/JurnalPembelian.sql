-- Purchases as their journals need them, the document rows locked in key order.
-- bruto and potongan from the lines (per-unit discounts times quantity) plus the header's
-- percent, fixed and A+B+C discounts; tax enters no line.
SELECT b.`nofaktur` AS notrans, b.`nonota` AS nobukti, b.`tanggal`, b.`posting`, b.`posting_ak` AS flag,
       b.`nojurnal`, b.`idtermin`, IFNULL(b.`biayaangkut`, 0) AS biayaangkut,
       IFNULL(b.`subtotal`, 0) + IFNULL(b.`pajaknominal`, 0) - IFNULL(b.`disknominal`, 0)
         - IFNULL(b.`disknilai`, 0) - IFNULL(b.`diskabcnominal`, 0) AS nominal,
       (SELECT IFNULL(SUM(d.`qty` * d.`hargabeli`), 0) FROM `belidetail` d WHERE d.`nofaktur` = b.`nofaktur`) AS bruto,
       (SELECT IFNULL(SUM((d.`disknominal` + d.`disknilai` + d.`diskabcnominal`) * d.`qty`), 0)
          FROM `belidetail` d WHERE d.`nofaktur` = b.`nofaktur`)
         + IFNULL(b.`disknominal`, 0) + IFNULL(b.`disknilai`, 0) + IFNULL(b.`diskabcnominal`, 0) AS potongan
FROM `beli` b
WHERE b.`nofaktur` IN ({Daftar})
ORDER BY b.`nofaktur`
FOR UPDATE
