-- Gross margin: the sales of the period in one warehouse that carry a header
-- amount ({Nilai}: the header discounts or the tax), one row each.
SELECT g.`asalgudang`, j.`tanggal`, j.`nonota`, j.`nofaktur`, {Nilai}, j.`idgudang`, j.`idpelanggan`,
       p.`nama` AS namapelanggan, p.`alamat`, k.`nama` AS namakaryawan,
       DATE(:tgl1) AS tglawal, DATE(:tgl2) AS tglakhir
FROM `jual` j
LEFT JOIN `gudang` g ON g.`idgudang` = j.`idgudang`
LEFT JOIN `pelanggan` p ON p.`idpelanggan` = j.`idpelanggan`
LEFT JOIN `karyawan` k ON k.`idkaryawan` = j.`idkaryawan`
WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai AND j.`idgudang` = :gudang AND {Syarat} > 0
ORDER BY g.`asalgudang`, namapelanggan
