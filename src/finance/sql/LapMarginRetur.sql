-- Gross margin: the sales-return lines of the period whose sale lies in the
-- warehouse, each with its stock-card row (lines without one are left out). The
-- return takes back the sold line's price after its own discounts (nilai) and its
-- cost of goods (hpp), both for the quantity returned; harganet and hargapokok are
-- the same per unit returned.
SELECT g.`asalgudang`, x.`tanggal`, x.`noretur` AS noreturjual, b.`kode`, b.`nama` AS namabarang, m.`merk`,
       t.`tipe`, x.`qty`, ks.`harga_in`, r.`idgudangretur` AS idgudang, b.`idmerk`, b.`idtipe`, x.`idsatuan`,
       s.`satuan`, j.`idpelanggan`, p.`nama` AS namapelanggan, p.`alamat`, k.`nama` AS namakaryawan,
       ROUND(x.`qtydok` * x.`harganet`, 4) AS nilai, ROUND(x.`qtydok` * x.`hargapokok`, 4) AS hpp,
       ROUND(x.`qtydok` * x.`harganet` / NULLIF(x.`qty`, 0), 4) AS harganet,
       ROUND(x.`qtydok` * x.`hargapokok` / NULLIF(x.`qty`, 0), 4) AS hargapokok,
       DATE(:tgl1) AS tglawal, DATE(:tgl2) AS tglakhir
FROM ({ReturBaris}) x
JOIN `returjual` r ON r.`noreturjual` = x.`noretur`
JOIN `jual` j ON j.`nonota` = x.`dok`
JOIN `kartu_stok` ks ON ks.`kodetransaksi` = x.`noretur` AND ks.`kodebarang` = x.`kodebarang`
                    AND ks.`jenistransaksi` = 6
LEFT JOIN `barang` b ON b.`kodebarang` = x.`kodebarang`
LEFT JOIN `merk` m ON m.`idmerk` = b.`idmerk`
LEFT JOIN `tipe` t ON t.`idtipe` = b.`idtipe`
LEFT JOIN `satuan` s ON s.`idsatuan` = x.`idsatuan`
LEFT JOIN `gudang` g ON g.`idgudang` = r.`idgudangretur`
LEFT JOIN `pelanggan` p ON p.`idpelanggan` = j.`idpelanggan`
LEFT JOIN `karyawan` k ON k.`idkaryawan` = r.`idkaryawan`
WHERE x.`tanggal` >= :dari AND x.`tanggal` < :sampai AND j.`idgudang` = :gudang
ORDER BY g.`asalgudang`, namapelanggan, x.`noretur`, x.`kodebarang`
