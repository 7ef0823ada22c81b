-- Items expiring within 30 days (or already expired) on cost layers not used up:
-- purchase lines and stock-adjustment lines, each with its own layer.
SELECT b.`kode`, b.`nama`, bl.`tanggal`, bd.`kadaluarsa`,
       TIMESTAMPDIFF(DAY, NOW(), bd.`kadaluarsa`) AS harisebelumexp
FROM `belidetail` bd
JOIN `beli` bl ON bl.`nofaktur` = bd.`nofaktur`
JOIN `barang` b ON b.`kodebarang` = bd.`kodebarang`
JOIN `barang_hpp` h ON h.`notrans` = bd.`nofaktur` AND h.`kodebarang` = bd.`kodebarang`
WHERE TIMESTAMPDIFF(DAY, NOW(), bd.`kadaluarsa`) < 30 AND h.`habis` = 0
UNION ALL
SELECT b.`kode`, b.`nama`, st.`tanggal`, sd.`kadaluarsa`,
       TIMESTAMPDIFF(DAY, NOW(), sd.`kadaluarsa`) AS harisebelumexp
FROM `stoktaking_detail` sd
JOIN `stoktaking` st ON st.`nostoktaking` = sd.`nostoktaking`
JOIN `barang` b ON b.`kodebarang` = sd.`kodebarang`
JOIN `barang_hpp` h ON h.`notrans` = sd.`nostoktaking` AND h.`kodebarang` = sd.`kodebarang`
WHERE TIMESTAMPDIFF(DAY, NOW(), sd.`kadaluarsa`) < 30 AND h.`habis` = 0
