-- Open items (services included) whose stock over all warehouses is below the limit.
SELECT b.`kode`, b.`nama`, IFNULL(SUM(s.`stok`), 0) AS totalstok
FROM `barang` b
LEFT JOIN `stokakhir` s ON s.`kodebarang` = b.`kodebarang`
WHERE b.`tutup` = 0
GROUP BY b.`kodebarang`
HAVING totalstok < :batas
ORDER BY b.`kode`
