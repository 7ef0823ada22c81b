-- Gross margin: the returned lines of customer exchanges made in the period in
-- the warehouse, each with its stock-card row.
SELECT g.`asalgudang`, pp.`tglpenukaran`, pp.`nopenukaranpelanggan`, b.`kode`, b.`nama` AS namabarang,
       m.`merk`, t.`tipe`, bs.`qty`, ks.`harga_in`, ks.`harga_out`, bs.`harga`, pp.`idgudangbs` AS idgudang,
       b.`idmerk`, b.`idtipe`, bs.`idsatuan`, s.`satuan`, j.`idpelanggan`, p.`nama` AS namapelanggan,
       p.`alamat`, k.`nama` AS namakaryawan, DATE(:tgl1) AS tglawal, DATE(:tgl2) AS tglakhir
FROM `penukaran_pelanggan` pp
JOIN `penukaran_pelanggan_bs` bs ON bs.`nopenukaranpelanggan` = pp.`nopenukaranpelanggan`
JOIN `kartu_stok` ks ON ks.`kodetransaksi` = pp.`nopenukaranpelanggan` AND ks.`kodebarang` = bs.`kodebarang`
                    AND ks.`jenistransaksi` = 10
LEFT JOIN `jual` j ON j.`nonota` = pp.`nopenjualan`
LEFT JOIN `barang` b ON b.`kodebarang` = bs.`kodebarang`
LEFT JOIN `merk` m ON m.`idmerk` = b.`idmerk`
LEFT JOIN `tipe` t ON t.`idtipe` = b.`idtipe`
LEFT JOIN `satuan` s ON s.`idsatuan` = bs.`idsatuan`
LEFT JOIN `gudang` g ON g.`idgudang` = pp.`idgudangbs`
LEFT JOIN `pelanggan` p ON p.`idpelanggan` = j.`idpelanggan`
LEFT JOIN `karyawan` k ON k.`idkaryawan` = pp.`idkaryawan`
WHERE pp.`tglpenukaran` >= :dari AND pp.`tglpenukaran` < :sampai AND pp.`idgudangstandart` = :gudang
ORDER BY g.`asalgudang`, namapelanggan
