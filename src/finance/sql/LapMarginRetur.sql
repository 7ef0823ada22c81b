-- Gross margin: the sales-return lines of the period whose sale lies in the
-- warehouse, each with its stock-card row (lines without one are left out).
SELECT g.`asalgudang`, r.`tanggal`, r.`noreturjual`, b.`kode`, b.`nama` AS namabarang, m.`merk`, t.`tipe`,
       rd.`qty`, ks.`harga_in`, r.`idgudangretur` AS idgudang, b.`idmerk`, b.`idtipe`, rd.`idsatuan`,
       s.`satuan`, j.`idpelanggan`, p.`nama` AS namapelanggan, p.`alamat`, k.`nama` AS namakaryawan,
       DATE(:tgl1) AS tglawal, DATE(:tgl2) AS tglakhir
FROM `returjual` r
JOIN `returjual_detail` rd ON rd.`noreturjual` = r.`noreturjual`
JOIN `jual` j ON j.`nonota` = r.`nonota`
JOIN `kartu_stok` ks ON ks.`kodetransaksi` = r.`noreturjual` AND ks.`kodebarang` = rd.`kodebarang`
                    AND ks.`jenistransaksi` = 6
LEFT JOIN `barang` b ON b.`kodebarang` = rd.`kodebarang`
LEFT JOIN `merk` m ON m.`idmerk` = b.`idmerk`
LEFT JOIN `tipe` t ON t.`idtipe` = b.`idtipe`
LEFT JOIN `satuan` s ON s.`idsatuan` = rd.`idsatuan`
LEFT JOIN `gudang` g ON g.`idgudang` = r.`idgudangretur`
LEFT JOIN `pelanggan` p ON p.`idpelanggan` = j.`idpelanggan`
LEFT JOIN `karyawan` k ON k.`idkaryawan` = r.`idkaryawan`
WHERE r.`tanggal` >= :dari AND r.`tanggal` < :sampai AND j.`idgudang` = :gudang
ORDER BY g.`asalgudang`, namapelanggan
