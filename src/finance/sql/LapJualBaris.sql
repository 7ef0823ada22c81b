-- One row per sale line of the period: the line, its sale's header amounts and
-- the sale's line sum (subtotal1). The sale line's own columns come first, so a
-- name both carry (diskpersen ...) reads the line's. The code fills in the item
-- group and margin columns, the warehouse and item conditions and the order.
-- totalsemua is the sale's total: its lines less the trade-in taken in part
-- payment (tukartambah) less the header discounts, with tax, freight and
-- rounding; kepala is 1 on the sale's first line only, so that a template sums
-- the header amounts once per sale. {Kunci} and {KunciBaris} name the keys the
-- sales and their lines are read by where the order is the date key's: the rows
-- are then sent as they are read, a sale's lines in the order of their own key and
-- its line sum worked out as the sale is reached, nothing sorted first.
SELECT j.`nonota`, j.`nofaktur`, j.`idpelanggan`, j.`tanggal`, j.`idgudang`, g.`asalgudang`, m.`merk`, t.`tipe`,
       b.`kode`, {Grup}
       jd.`nourut`, jd.`kodebarang`, jd.`namabarang`, jd.`qty`, jd.`idsatuan`, jd.`hargajual`, jd.`diskpersen`,
       jd.`disknominal`, jd.`disknilai`, jd.`diskabc`, jd.`diskabcnominal`, jd.`memo`, jd.`hargapokok`,
       jd.`status`, jd.`konsinyasi`, s.`satuan`,
       ROUND(st.`subtotal1`, 4) AS subtotal1,
       ROUND(jd.`qty` * (jd.`hargajual` - (jd.`disknominal` + jd.`disknilai` + jd.`diskabcnominal`)), 4)
         AS subtotalperitem,
       j.`diskpersen`, j.`disknominal`, j.`diskabc`, j.`diskabcnominal`, j.`disknilai`,
       j.`disknominal` + j.`disknilai` + j.`diskabcnominal` AS disktotal, j.`subtotal`,
       j.`subtotal` - (j.`disknominal` + j.`disknilai` + j.`diskabcnominal`) + j.`pajaknominal` + j.`biayaangkut`
         + j.`pembulatan` AS totalsemua,
       j.`biayaangkut`, j.`pembulatan`, j.`idtermin`, {NilaiTukarTambah} AS tukartambah,
       IF(jd.`nourut` IS NULL
            OR jd.`nourut` = (SELECT MIN(x.`nourut`) FROM `jualdetail` x WHERE x.`nonota` = j.`nonota`), 1, 0)
         AS kepala,
       COALESCE(ROUND(st.`subtotal1` - j.`diskpersen` / 100 * st.`subtotal1` - j.`disknilai`, 4), 0) AS total,
       j.`pajaknominal`, j.`pajakpersen`, p.`nama` AS namapelanggan, p.`alamat`, k.`nama` AS namakaryawan,
       j.`posting`, j.`penerimaan`, j.`retur`{Kolom}
FROM `jual` j{Kunci}
LEFT JOIN `jualdetail` jd{KunciBaris} ON jd.`nonota` = j.`nonota`
LEFT JOIN (SELECT d.`nonota`,
                  SUM((d.`hargajual` * (1 - d.`diskpersen` / 100) - d.`disknilai`) * d.`qty`) AS subtotal1
           FROM `jual` j1 JOIN `jualdetail` d ON d.`nonota` = j1.`nonota`
           WHERE j1.`tanggal` >= :dari AND j1.`tanggal` < :sampai
           GROUP BY d.`nonota`) st ON st.`nonota` = j.`nonota`
LEFT JOIN `pelanggan` p ON p.`idpelanggan` = j.`idpelanggan`
LEFT JOIN `satuan` s ON s.`idsatuan` = jd.`idsatuan`
LEFT JOIN `karyawan` k ON k.`idkaryawan` = j.`idkaryawan`
LEFT JOIN `barang` b ON b.`kodebarang` = jd.`kodebarang`
LEFT JOIN `gudang` g ON g.`idgudang` = j.`idgudang`
LEFT JOIN `merk` m ON m.`idmerk` = b.`idmerk`
LEFT JOIN `tipe` t ON t.`idtipe` = b.`idtipe`
WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai{Syarat}
ORDER BY {Urutan}
