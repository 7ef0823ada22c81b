-- Cash entries, locked in key order, with the account of their bank and cash item.
SELECT k.`nomor` AS notrans, k.`nobukti`, k.`tanggal`, 1 AS posting, k.`posted` AS flag, k.`nojurnal`,
       k.`keterangan`, k.`masuk` - k.`keluar` AS nominal,
       IFNULL(b.`kodeakun`, '') AS akunkas, IFNULL(i.`kodeakun`, '') AS kodeakuntransaksi
FROM `aruskas` k
LEFT JOIN `bank` b ON b.`idbank` = k.`idbank`
LEFT JOIN `itemtransaksi` i ON i.`iditemtransaksi` = k.`iditemtransaksi`
WHERE k.`nomor` IN ({Daftar})
ORDER BY k.`nomor`
FOR UPDATE
