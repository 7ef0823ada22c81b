-- Sales as their journals need them, the document rows locked in key order;
-- ndetail counts their lines.
SELECT j.`nonota` AS notrans, j.`nofaktur` AS nobukti, j.`tanggal`, j.`posting`, j.`posting_ak` AS flag,
       j.`nojurnal`, j.`idtermin`,
       IFNULL(j.`subtotal`, 0) + IFNULL(j.`pajaknominal`, 0) - IFNULL(j.`disknominal`, 0)
         - IFNULL(j.`disknilai`, 0) - IFNULL(j.`diskabcnominal`, 0) AS nominal,
       (SELECT COUNT(*) FROM `jualdetail` d WHERE d.`nonota` = j.`nonota`) AS ndetail,
       (SELECT IFNULL(SUM(d.`qty` * d.`hargajual`), 0) FROM `jualdetail` d WHERE d.`nonota` = j.`nonota`) AS bruto,
       (SELECT IFNULL(SUM((d.`disknominal` + d.`disknilai` + d.`diskabcnominal`) * d.`qty`), 0)
          FROM `jualdetail` d WHERE d.`nonota` = j.`nonota`)
         + IFNULL(j.`disknominal`, 0) + IFNULL(j.`disknilai`, 0) + IFNULL(j.`diskabcnominal`, 0) AS potongan,
       (SELECT IFNULL(SUM(d.`qty` * d.`hargapokok`), 0) FROM `jualdetail` d WHERE d.`nonota` = j.`nonota`) AS hargapokok
FROM `jual` j
WHERE j.`nonota` IN ({Daftar})
ORDER BY j.`nonota`
FOR UPDATE
