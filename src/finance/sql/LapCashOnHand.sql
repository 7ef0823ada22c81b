-- Cash on hand over the period: rows (keterangan, masuk, keluar) whose masuk less
-- keluar is the cash that moved. Each amount of a document counts once: a cash
-- purchase by its lines, tax and freight out and its header discount back in, a
-- cash sale by its lines and freight, tax and rounding in and its header discount
-- back out. Cash documents have term 1; a trade-in purchase moved no cash (its
-- value came off the sale). Only returns of cash documents move cash: a return of
-- a credit document leaves its invoice's open amount as it is. Cash entries count
-- without a bank; receipts and payments count their "Cash" lines by the
-- document's date.
SELECT 'Pembelian barang' AS keterangan, CAST(0 AS DECIMAL(19,4)) AS masuk,
       IFNULL((SELECT SUM(b.`subtotal`) FROM `beli` b
               WHERE b.`tanggal` >= :dari AND b.`tanggal` < :sampai AND b.`idtermin` = 1
                 AND NOT {TukarTambah}), 0) AS keluar
UNION ALL
SELECT 'Pajak pembelian', 0,
       IFNULL((SELECT SUM(b.`pajaknominal`) FROM `beli` b
               WHERE b.`tanggal` >= :dari AND b.`tanggal` < :sampai AND b.`idtermin` = 1
                 AND NOT {TukarTambah}), 0)
UNION ALL
SELECT 'Biaya angkut pembelian', 0,
       IFNULL((SELECT SUM(b.`biayaangkut`) FROM `beli` b
               WHERE b.`tanggal` >= :dari AND b.`tanggal` < :sampai AND b.`idtermin` = 1
                 AND NOT {TukarTambah}), 0)
UNION ALL
SELECT 'Diskon pembelian',
       IFNULL((SELECT SUM(b.`disknominal` + b.`disknilai` + b.`diskabcnominal`) FROM `beli` b
               WHERE b.`tanggal` >= :dari AND b.`tanggal` < :sampai AND b.`idtermin` = 1
                 AND NOT {TukarTambah}), 0), 0
UNION ALL
SELECT 'Retur beli', ({ReturBeli}), 0
UNION ALL
SELECT 'Penjualan barang dagang',
       IFNULL((SELECT SUM(j.`subtotal` + j.`biayaangkut`) FROM `jual` j
               WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai AND j.`idtermin` = 1), 0), 0
UNION ALL
SELECT 'Pajak penjualan',
       IFNULL((SELECT SUM(j.`pajaknominal`) FROM `jual` j
               WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai AND j.`idtermin` = 1), 0), 0
UNION ALL
SELECT 'Pembulatan penjualan', GREATEST(x.`bulat`, 0), GREATEST(-x.`bulat`, 0)
FROM (SELECT IFNULL(SUM(j.`pembulatan`), 0) AS bulat FROM `jual` j
      WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai AND j.`idtermin` = 1) x
UNION ALL
SELECT 'Diskon penjualan', 0,
       IFNULL((SELECT SUM(j.`disknominal` + j.`disknilai` + j.`diskabcnominal`) FROM `jual` j
               WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai AND j.`idtermin` = 1), 0)
UNION ALL
SELECT 'Retur jual', 0, ({ReturJual})
UNION ALL
SELECT 'Arus kas masuk',
       IFNULL((SELECT SUM(a.`masuk`) FROM `aruskas` a WHERE a.`tanggal` >= :dari AND a.`tanggal` < :sampai
                 AND IFNULL(a.`idbank`, 0) = 0), 0), 0
UNION ALL
SELECT 'Arus kas keluar', 0,
       IFNULL((SELECT SUM(a.`keluar`) FROM `aruskas` a WHERE a.`tanggal` >= :dari AND a.`tanggal` < :sampai
                 AND IFNULL(a.`idbank`, 0) = 0), 0)
UNION ALL
SELECT 'Penerimaan piutang',
       IFNULL((SELECT SUM(t.`saldo`) FROM `penerimaan` p JOIN `penerimaan_terbayar` t
                 ON t.`idpenerimaan` = p.`idpenerimaan`
               WHERE p.`tanggal` >= :dari AND p.`tanggal` < :sampai AND t.`metodebayar` = 'Cash'), 0), 0
UNION ALL
SELECT 'Pembayaran hutang', 0,
       IFNULL((SELECT SUM(t.`saldo`) FROM `pembayaran` p JOIN `pembayaran_terbayar` t
                 ON t.`idpembayaran` = p.`idpembayaran`
               WHERE p.`tanggal` >= :dari AND p.`tanggal` < :sampai AND t.`metodebayar` = 'Cash'), 0)
