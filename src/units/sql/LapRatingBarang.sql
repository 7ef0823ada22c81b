-- Item rating (kind 16): sold quantity per item name over a period. The order
-- direction and the limit are added by the program.
SELECT jd.*, j.tanggal, SUM(qty) jumlahlaku
  FROM jualdetail jd
  LEFT JOIN jual j ON j.nonota = jd.nonota
 WHERE DATE(j.tanggal) BETWEEN :dari AND :sampai
 GROUP BY jd.namabarang
