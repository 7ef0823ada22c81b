-- Profit and loss over the period (namatransaksi, debit, kredit, jenistrans):
-- profit is the sum of kredit less the sum of debit. Sales count every header
-- amount and the trade-in taken in part payment (its goods went into stock at
-- that value, so it does not lower revenue); tax and freight come back out as
-- costs. Returns of the period take back their revenue after the line discounts
-- and their cost of goods; a stock adjustment's loss is a cost and its gain an
-- income, both at the adjustment's own cost (opening stock and consignment intake
-- are neither).
SELECT 'Penjualan Barang Dagang' AS namatransaksi, DATE(:tgl1) AS tglawal, DATE(:tgl2) AS tglakhir,
       CAST(0 AS DECIMAL(19,4)) AS debit,
       IFNULL((SELECT SUM(j.`subtotal` - j.`disknominal` - j.`disknilai` - j.`diskabcnominal` + j.`pembulatan`
                          + j.`pajaknominal` + j.`biayaangkut` + {NilaiTukarTambah})
               FROM `jual` j WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai), 0) AS kredit,
       'Pendapatan' AS jenistrans
UNION ALL
SELECT 'Retur Penjualan', DATE(:tgl1), DATE(:tgl2), ({ReturJual}), 0, 'Pendapatan'
UNION ALL
SELECT 'Arus Kas Masuk', DATE(:tgl1), DATE(:tgl2), 0,
       IFNULL((SELECT SUM(a.`masuk`) FROM `aruskas` a WHERE a.`tanggal` >= :dari AND a.`tanggal` < :sampai), 0),
       'Pendapatan'
UNION ALL
SELECT 'Harga Pokok Penjualan', DATE(:tgl1), DATE(:tgl2),
       IFNULL((SELECT ROUND(SUM(jd.`qty` * jd.`hargapokok`), 4)
               FROM `jual` j JOIN `jualdetail` jd ON jd.`nonota` = j.`nonota`
               WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai), 0),
       0, 'Biaya'
UNION ALL
SELECT 'Harga Pokok Retur Penjualan', DATE(:tgl1), DATE(:tgl2), 0, ({PokokReturJual}), 'Biaya'
UNION ALL
SELECT 'Arus Kas Keluar', DATE(:tgl1), DATE(:tgl2),
       IFNULL((SELECT SUM(a.`keluar`) FROM `aruskas` a WHERE a.`tanggal` >= :dari AND a.`tanggal` < :sampai), 0),
       0, 'Biaya'
UNION ALL
SELECT 'Penyesuaian Stok', DATE(:tgl1), DATE(:tgl2), IFNULL(x.`rugi`, 0), IFNULL(x.`laba`, 0), 'Biaya'
FROM (SELECT ROUND(SUM(IF(d.`qty` < 0, -d.`qty` * d.`harga`, 0)), 4) AS rugi,
             ROUND(SUM(IF(d.`qty` > 0, d.`qty` * d.`harga`, 0)), 4) AS laba
      FROM `stoktaking` s JOIN `stoktaking_detail` d ON d.`nostoktaking` = s.`nostoktaking`
      WHERE s.`tanggal` >= :dari AND s.`tanggal` < :sampai AND IFNULL(s.`idtipe`, 0) NOT IN ({BukanPenyesuaian})) x
UNION ALL
SELECT 'Biaya angkut penjualan', DATE(:tgl1), DATE(:tgl2),
       IFNULL((SELECT SUM(j.`biayaangkut`) FROM `jual` j WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai), 0),
       0, 'Biaya'
UNION ALL
SELECT 'Pajak', DATE(:tgl1), DATE(:tgl2),
       IFNULL((SELECT SUM(j.`pajaknominal`) FROM `jual` j WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai), 0),
       0, 'Biaya'
