-- The forecast's last twelve month numbers from the connection's {Tabel} (the
-- largest number in @a), with their month names; {Yi} chooses which months show
-- their value: the observed ones, the forecast ones or all.
SELECT t.`bulan`, t.`tahun`, t.`Xi`, {Yi} AS Yi, t.`XiYi`, t.`Xi2`,
       CONCAT(n.`nama`, ' ', t.`tahun`) AS namabulan
FROM {Tabel} t
JOIN (SELECT 1 AS no, 'Jan' AS nama UNION ALL SELECT 2, 'Feb' UNION ALL SELECT 3, 'Mar'
      UNION ALL SELECT 4, 'April' UNION ALL SELECT 5, 'Mei' UNION ALL SELECT 6, 'Jun'
      UNION ALL SELECT 7, 'Jul' UNION ALL SELECT 8, 'Agt' UNION ALL SELECT 9, 'Sep'
      UNION ALL SELECT 10, 'Okt' UNION ALL SELECT 11, 'Nop' UNION ALL SELECT 12, 'Des') n ON n.`no` = t.`bulan`
WHERE t.`Xi` > @a - 12
GROUP BY t.`Xi`
ORDER BY t.`Xi`
