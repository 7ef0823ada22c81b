-- The gross-margin reports' closing line over the period in one warehouse: the
-- margin of the sold lines after their own discounts, less the sales' header
-- discounts, with their rounding, less what the returns took back (their value
-- after the line discounts less their cost of goods). Tax is no margin. {Syarat}
-- narrows the items (b) of the lines and of the returns alike; returns count as
-- the report's return section lists them (with their stock-card row).
SELECT x.`marginjual`, y.`potongan`, y.`pembulatan`, z.`returjual`, z.`hppretur`,
       x.`marginjual` - y.`potongan` + y.`pembulatan` - (z.`returjual` - z.`hppretur`) AS marginbersih,
       DATE(:tgl1) AS tglawal, DATE(:tgl2) AS tglakhir
FROM (SELECT IFNULL(ROUND(SUM(jd.`qty` * (jd.`hargajual` - (jd.`disknominal` + jd.`disknilai`
                                                             + jd.`diskabcnominal`) - jd.`hargapokok`)), 4), 0)
               AS marginjual
      FROM `jual` j JOIN `jualdetail` jd ON jd.`nonota` = j.`nonota`
      LEFT JOIN `barang` b ON b.`kodebarang` = jd.`kodebarang`
      WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai AND j.`idgudang` = :gudang{Syarat}) x,
     (SELECT IFNULL(SUM(j.`disknominal` + j.`disknilai` + j.`diskabcnominal`), 0) AS potongan,
             IFNULL(SUM(j.`pembulatan`), 0) AS pembulatan
      FROM `jual` j
      WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai AND j.`idgudang` = :gudang) y,
     (SELECT IFNULL(ROUND(SUM(r.`qtydok` * r.`harganet`), 4), 0) AS returjual,
             IFNULL(ROUND(SUM(r.`qtydok` * r.`hargapokok`), 4), 0) AS hppretur
      FROM ({ReturBaris}) r
      JOIN `jual` j ON j.`nonota` = r.`dok`
      LEFT JOIN `barang` b ON b.`kodebarang` = r.`kodebarang`
      WHERE r.`tanggal` >= :dari AND r.`tanggal` < :sampai AND j.`idgudang` = :gudang{Syarat}
        AND EXISTS (SELECT 1 FROM `kartu_stok` ks WHERE ks.`kodetransaksi` = r.`noretur`
                      AND ks.`kodebarang` = r.`kodebarang` AND ks.`jenistransaksi` = 6)) z
