-- The sales of each calendar month from :dari up to the day before :sampai.
SELECT YEAR(j.`tanggal`) AS tahun, MONTH(j.`tanggal`) AS bulan, SUM(j.`subtotal`) AS jumlah
FROM `jual` j
WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai
GROUP BY YEAR(j.`tanggal`), MONTH(j.`tanggal`)
ORDER BY YEAR(j.`tanggal`), MONTH(j.`tanggal`)
