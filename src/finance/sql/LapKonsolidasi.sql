-- Consolidation over the period: twelve rows (keterangan, nominal). Purchases
-- include the trade-ins taken with sales and sales are counted before them, so
-- both sides hold the trade-in once. Debts and receivables are the credit
-- documents' totals (after discounts, with tax, freight and rounding). Returns are
-- valued after their lines' own discounts.
SELECT 'Pembelian' AS keterangan,
       IFNULL((SELECT SUM(IFNULL(b.`subtotal`, 0) + IFNULL(b.`biayaangkut`, 0)) FROM `beli` b
               WHERE b.`tanggal` >= :dari AND b.`tanggal` < :sampai), 0) AS nominal
UNION ALL
SELECT 'Hutang (Pembelian)',
       IFNULL((SELECT SUM({TotalBeli}) FROM `beli` b
               WHERE b.`tanggal` >= :dari AND b.`tanggal` < :sampai AND b.`idtermin` <> 1), 0)
UNION ALL
SELECT 'Retur beli', ({ReturBeli})
UNION ALL
SELECT 'Penjualan',
       IFNULL((SELECT SUM(IFNULL(j.`subtotal`, 0) + IFNULL(j.`biayaangkut`, 0) + {NilaiTukarTambah}) FROM `jual` j
               WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai), 0)
UNION ALL
SELECT 'Piutang (Penjualan)',
       IFNULL((SELECT SUM({TotalJual}) FROM `jual` j
               WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai AND j.`idtermin` <> 1), 0)
UNION ALL
SELECT 'Retur jual', ({ReturJual})
UNION ALL
SELECT 'Diskon pembelian',
       IFNULL((SELECT SUM(b.`disknominal` + b.`disknilai` + b.`diskabcnominal`) FROM `beli` b
               WHERE b.`tanggal` >= :dari AND b.`tanggal` < :sampai), 0)
UNION ALL
SELECT 'Diskon penjualan',
       IFNULL((SELECT SUM(j.`disknominal` + j.`disknilai` + j.`diskabcnominal`) FROM `jual` j
               WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai), 0)
UNION ALL
SELECT 'Pajak pembelian',
       IFNULL((SELECT SUM(b.`pajaknominal`) FROM `beli` b WHERE b.`tanggal` >= :dari AND b.`tanggal` < :sampai), 0)
UNION ALL
SELECT 'Pajak penjualan',
       IFNULL((SELECT SUM(j.`pajaknominal`) FROM `jual` j WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai), 0)
UNION ALL
SELECT 'Pendapatan lain',
       IFNULL((SELECT SUM(a.`masuk`) FROM `aruskas` a WHERE a.`tanggal` >= :dari AND a.`tanggal` < :sampai), 0)
UNION ALL
SELECT 'Biaya biaya',
       IFNULL((SELECT SUM(a.`keluar`) FROM `aruskas` a WHERE a.`tanggal` >= :dari AND a.`tanggal` < :sampai), 0)
