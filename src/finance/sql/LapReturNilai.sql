-- The value of the returns of the period: each returned line once, at the price
-- of its document's line of the same item with the lowest nourut, its quantity
-- converted to that line's unit (a unit without a conversion row, or with a factor
-- of 0, counts 1, as the stock postings have it). {Retur} `returbeli`/`returjual`,
-- {Detail} its lines, {NoRetur} their key, {Dok} the document column, {Baris} the
-- document's line table and {Harga} the price.
SELECT IFNULL(ROUND(SUM(
         rd.`qty`
         * IFNULL((SELECT NULLIF(k.`jumlahkonv` * k.`jumlahasli`, 0) FROM `barang_satuan` k
                   JOIN `barang` b ON b.`kodebarang` = k.`kodebarang`
                   WHERE k.`kodebarang` = rd.`kodebarang` AND k.`idsatuan_konv` = rd.`idsatuan`
                     AND IFNULL(b.`idsatuan`, -1) <> k.`idsatuan_konv` LIMIT 1), 1)
         / IFNULL((SELECT NULLIF(k.`jumlahkonv` * k.`jumlahasli`, 0) FROM `barang_satuan` k
                   JOIN `barang` b ON b.`kodebarang` = k.`kodebarang`
                   WHERE k.`kodebarang` = d.`kodebarang` AND k.`idsatuan_konv` = d.`idsatuan`
                     AND IFNULL(b.`idsatuan`, -1) <> k.`idsatuan_konv` LIMIT 1), 1)
         * d.{Harga}), 4), 0)
FROM {Retur} r
JOIN {Detail} rd ON rd.{NoRetur} = r.{NoRetur}
JOIN {Baris} d ON d.{Dok} = r.{Dok} AND d.`kodebarang` = rd.`kodebarang`
             AND d.`nourut` = (SELECT MIN(x.`nourut`) FROM {Baris} x
                               WHERE x.{Dok} = r.{Dok} AND x.`kodebarang` = rd.`kodebarang`)
WHERE r.`tanggal` >= :dari AND r.`tanggal` < :sampai
