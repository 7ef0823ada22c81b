-- Item rating (kind 16): sold quantity per item name over a period (printed from
-- tanggal1 and tanggal2). The order direction and the limit are added by the program.
SELECT jd.*, j.tanggal, SUM(qty) jumlahlaku,
       CAST(:dari AS DATE) AS tanggal1, CAST(:sampai AS DATE) AS tanggal2
  FROM jualdetail jd
  LEFT JOIN jual j ON j.nonota = jd.nonota
 WHERE DATE(j.tanggal) BETWEEN :dari AND :sampai
 GROUP BY jd.namabarang
