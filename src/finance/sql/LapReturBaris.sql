-- The returned lines of one side, each valued at its document's line of the same
-- item with the lowest nourut: qtydok is the returned quantity in that line's unit
-- (a unit without a conversion row, or with a factor of 0, counts 1, as the stock
-- postings have it), harganet the line's price less its own three discounts and
-- hargapokok its cost of goods ({Pokok}; 0 where the side keeps none), each per
-- unit of that line. The document's term and payment kind tell whether money went
-- back. {Retur} `returbeli`/`returjual`, {Detail} its lines, {NoRetur} their key,
-- {Faktur} the document table, {Dok} its key, {Baris} its line table, {Harga} the
-- price and {Bayar} the document's payment kind.
SELECT r.{NoRetur} AS noretur, r.`tanggal`, r.`iduser`, r.`tgledit`, r.{Dok} AS dok, rd.`kodebarang`,
       rd.`qty`, rd.`idsatuan`, f.`idtermin`, {Bayar} AS jenisbayar,
       rd.`qty`
         * IFNULL((SELECT NULLIF(k.`jumlahkonv` * k.`jumlahasli`, 0) FROM `barang_satuan` k
                   JOIN `barang` b ON b.`kodebarang` = k.`kodebarang`
                   WHERE k.`kodebarang` = rd.`kodebarang` AND k.`idsatuan_konv` = rd.`idsatuan`
                     AND IFNULL(b.`idsatuan`, -1) <> k.`idsatuan_konv` LIMIT 1), 1)
         / IFNULL((SELECT NULLIF(k.`jumlahkonv` * k.`jumlahasli`, 0) FROM `barang_satuan` k
                   JOIN `barang` b ON b.`kodebarang` = k.`kodebarang`
                   WHERE k.`kodebarang` = d.`kodebarang` AND k.`idsatuan_konv` = d.`idsatuan`
                     AND IFNULL(b.`idsatuan`, -1) <> k.`idsatuan_konv` LIMIT 1), 1) AS qtydok,
       d.{Harga} - (d.`disknominal` + d.`disknilai` + d.`diskabcnominal`) AS harganet,
       {Pokok} AS hargapokok
FROM {Retur} r
JOIN {Detail} rd ON rd.{NoRetur} = r.{NoRetur}
JOIN {Faktur} f ON f.{Dok} = r.{Dok}
JOIN {Baris} d ON d.{Dok} = r.{Dok} AND d.`kodebarang` = rd.`kodebarang`
             AND d.`nourut` = (SELECT MIN(x.`nourut`) FROM {Baris} x
                               WHERE x.{Dok} = r.{Dok} AND x.`kodebarang` = rd.`kodebarang`)
