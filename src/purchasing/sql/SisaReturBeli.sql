-- What one purchase can still give back, per item, in base units: its lines of the
-- item (bonus lines included) less the item on its other returns, posted or not
-- (:noreturbeli, the return being edited, is not counted against itself). Base
-- units use the stock engine's factor, so the limit and the stock moved agree.
-- Each row also carries the unit of the item's first purchase line with its
-- factor and price, and the item's base unit: the two units a return line offers;
-- `qtybeli` is the limit in the purchase line's unit.
SELECT x.*, ROUND(x.`sisadasar` / x.`faktor`, 4) AS qtybeli FROM (
SELECT t.`kodebarang`, b.`kode`, b.`nama`, d.`idsatuan`, su.`satuan`,
       IF(d.`idsatuan` IS NULL OR d.`idsatuan` = 0, 1, IFNULL(NULLIF(bs.`jumlahkonv` * bs.`jumlahasli`, 0), 1)) AS faktor,
       d.`hargabeli`, b.`idsatuan` AS idsatuandasar, sd.`satuan` AS satuandasar,
       t.`dibeli` - IFNULL(r.`diretur`, 0) AS sisadasar, t.`nourut`
FROM (SELECT l.`kodebarang`, MIN(l.`nourut`) AS nourut,
             SUM(l.`qty` * IFNULL(NULLIF(ls.`jumlahkonv` * ls.`jumlahasli`, 0), 1)) AS dibeli
        FROM `belidetail` l
        LEFT JOIN `barang` lb ON lb.`kodebarang` = l.`kodebarang`
        LEFT JOIN `barang_satuan` ls ON ls.`kodebarang` = l.`kodebarang` AND ls.`idsatuan_konv` = l.`idsatuan`
             AND IFNULL(lb.`idsatuan`, -1) <> ls.`idsatuan_konv`
       WHERE l.`nofaktur` = :nofaktur
       GROUP BY l.`kodebarang`) t
JOIN `belidetail` d ON d.`nofaktur` = :nofaktur AND d.`nourut` = t.`nourut`
LEFT JOIN `barang` b ON b.`kodebarang` = t.`kodebarang`
LEFT JOIN `barang_satuan` bs ON bs.`kodebarang` = d.`kodebarang` AND bs.`idsatuan_konv` = d.`idsatuan`
     AND IFNULL(b.`idsatuan`, -1) <> bs.`idsatuan_konv`
LEFT JOIN `satuan` su ON su.`idsatuan` = d.`idsatuan`
LEFT JOIN `satuan` sd ON sd.`idsatuan` = b.`idsatuan`
LEFT JOIN (SELECT rd.`kodebarang`,
                  SUM(rd.`qty` * IFNULL(NULLIF(rs.`jumlahkonv` * rs.`jumlahasli`, 0), 1)) AS diretur
             FROM `returbeli` rh
             JOIN `returbeli_detail` rd ON rd.`noreturbeli` = rh.`noreturbeli`
             LEFT JOIN `barang` rb ON rb.`kodebarang` = rd.`kodebarang`
             LEFT JOIN `barang_satuan` rs ON rs.`kodebarang` = rd.`kodebarang` AND rs.`idsatuan_konv` = rd.`idsatuan`
                  AND IFNULL(rb.`idsatuan`, -1) <> rs.`idsatuan_konv`
            WHERE rh.`nofaktur` = :nofaktur AND rh.`noreturbeli` <> :noreturbeli
            GROUP BY rd.`kodebarang`) r ON r.`kodebarang` = t.`kodebarang`
) x
ORDER BY x.`nourut`
