-- Profit and loss over the period: six rows. Sales count every header amount.
SELECT 'Penjualan Barang Dagang' AS namatransaksi, DATE(:tgl1) AS tglawal, DATE(:tgl2) AS tglakhir,
       CAST(0 AS DECIMAL(19,4)) AS debit,
       IFNULL((SELECT SUM(j.`subtotal` - j.`disknominal` - j.`disknilai` - j.`diskabcnominal` + j.`pembulatan`
                          + j.`pajaknominal` + j.`biayaangkut`)
               FROM `jual` j WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai), 0) AS kredit,
       'Pendapatan' AS jenistrans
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
SELECT 'Arus Kas Keluar', DATE(:tgl1), DATE(:tgl2),
       IFNULL((SELECT SUM(a.`keluar`) FROM `aruskas` a WHERE a.`tanggal` >= :dari AND a.`tanggal` < :sampai), 0),
       0, 'Biaya'
UNION ALL
SELECT 'Biaya angkut penjualan', DATE(:tgl1), DATE(:tgl2),
       IFNULL((SELECT SUM(j.`biayaangkut`) FROM `jual` j WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai), 0),
       0, 'Biaya'
UNION ALL
SELECT 'Pajak', DATE(:tgl1), DATE(:tgl2),
       IFNULL((SELECT SUM(j.`pajaknominal`) FROM `jual` j WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai), 0),
       0, 'Biaya'
