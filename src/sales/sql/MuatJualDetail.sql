-- A stored sale's lines and the lines of its trade-in purchase, each with the
-- stock of its item in the sale's warehouse by the stock card (services none) and
-- its unit's factor.
SELECT x.*, b.`kode`, b.`grup`, st.`satuan`,
       IF(IFNULL(b.`grup`, '') = 'Jasa', 0,
          IFNULL((SELECT SUM(ks.`stok_in` - ks.`stok_out`) FROM `kartu_stok` ks
                   WHERE ks.`kodebarang` = x.`kodebarang` AND ks.`idgudang` = :gudang), 0)) AS qtyada,
       IF(x.`idsatuan` = b.`idsatuan`, 1,
          IFNULL((SELECT NULLIF(bs.`jumlahkonv` * bs.`jumlahasli`, 0) FROM `barang_satuan` bs
                   WHERE bs.`kodebarang` = x.`kodebarang` AND bs.`idsatuan_konv` = x.`idsatuan` LIMIT 1), 1)) AS faktor
FROM (SELECT d.`nourut`, d.`kodebarang`, d.`namabarang`, d.`qty`, d.`idsatuan`, d.`hargajual`,
             d.`diskpersen`, d.`disknominal`, d.`disknilai`, d.`diskabc`, d.`diskabcnominal`, d.`memo`,
             CAST(d.`status` AS CHAR) AS status
        FROM `jualdetail` d WHERE d.`nonota` = :nonota
      UNION ALL
      SELECT bd.`nourut`, bd.`kodebarang`, bd.`namabarang`, bd.`qty`, bd.`idsatuan`, bd.`hargabeli`,
             bd.`diskpersen`, bd.`disknominal`, bd.`disknilai`, bd.`diskabc`, bd.`diskabcnominal`, bd.`memo`,
             CAST(bd.`status` AS CHAR)
        FROM `belidetail` bd JOIN `beli` bl ON bl.`nofaktur` = bd.`nofaktur`
       WHERE bl.`nonota` = :nonota AND bl.`idsupplier` = 0) x
LEFT JOIN `barang` b ON b.`kodebarang` = x.`kodebarang`
LEFT JOIN `satuan` st ON st.`idsatuan` = x.`idsatuan`
ORDER BY x.`nourut`
