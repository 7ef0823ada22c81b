-- Purchase or sales returns as their journals need them, the document rows locked
-- in key order. A return line is valued once, against the returned document's
-- line of its item with the lowest nourut, its quantity converted to that line's
-- unit (a unit without a conversion row, or with a factor of 0, counts 1), each
-- product rounded half away from zero to 4 places.
-- {Retur} `returbeli`/`returjual`, {ReturDetail} its lines, {Kunci} its key,
-- {Asal} the returned document's key, {AsalDetail} that document's lines and
-- {Harga} the line's value column (`hargabeli` or `hargapokok`).
SELECT r.{Kunci} AS notrans, r.{Kunci} AS nobukti, r.`tanggal`, r.`posting`, r.`posting_ak` AS flag,
       r.`nojurnal`,
       (SELECT CAST(IFNULL(SUM(ROUND(d.`qty` * IFNULL(NULLIF(fr.`jumlahkonv` * fr.`jumlahasli`, 0), 1)
                                / IFNULL(NULLIF(fl.`jumlahkonv` * fl.`jumlahasli`, 0), 1) * l.{Harga}, 4)), 0) AS DECIMAL(19,4))
          FROM {ReturDetail} d
          JOIN {AsalDetail} l ON l.{Asal} = r.{Asal} AND l.`kodebarang` = d.`kodebarang`
           AND l.`nourut` = (SELECT MIN(x.`nourut`) FROM {AsalDetail} x
                              WHERE x.{Asal} = r.{Asal} AND x.`kodebarang` = d.`kodebarang`)
          LEFT JOIN `barang` b ON b.`kodebarang` = d.`kodebarang`
          LEFT JOIN `barang_satuan` fr ON fr.`kodebarang` = d.`kodebarang` AND fr.`idsatuan_konv` = d.`idsatuan`
           AND IFNULL(b.`idsatuan`, -1) <> fr.`idsatuan_konv`
          LEFT JOIN `barang_satuan` fl ON fl.`kodebarang` = l.`kodebarang` AND fl.`idsatuan_konv` = l.`idsatuan`
           AND IFNULL(b.`idsatuan`, -1) <> fl.`idsatuan_konv`
         WHERE d.{Kunci} = r.{Kunci}) AS nominal
FROM {Retur} r
WHERE r.{Kunci} IN ({Daftar})
ORDER BY r.{Kunci}
FOR UPDATE
