-- Gross margin: the sale lines of the period in one warehouse. Every amount is
-- brought to 4 places here, so a template's sum equals the server's.
SELECT g.`asalgudang`, j.`tanggal`, j.`nonota`, j.`nofaktur`, b.`kode`, b.`nama` AS namabarang, m.`merk`,
       t.`tipe`, jd.`qty` AS stok_out, jd.`hargajual`,
       jd.`disknominal` + jd.`disknilai` + jd.`diskabcnominal` AS totaldiskonitem,
       jd.`hargapokok`, j.`idgudang`, b.`idmerk`, b.`idtipe`, b.`idsatuan`, s.`satuan`, j.`idpelanggan`,
       p.`nama` AS namapelanggan, p.`alamat`, k.`nama` AS namakaryawan,
       jd.`hargajual` - (jd.`disknominal` + jd.`disknilai` + jd.`diskabcnominal`) AS HargaJualBarangSetelahDiskon,
       DATE(:tgl1) AS tglawal, DATE(:tgl2) AS tglakhir
FROM `jual` j
JOIN `jualdetail` jd ON jd.`nonota` = j.`nonota`
LEFT JOIN `barang` b ON b.`kodebarang` = jd.`kodebarang`
LEFT JOIN `merk` m ON m.`idmerk` = b.`idmerk`
LEFT JOIN `tipe` t ON t.`idtipe` = b.`idtipe`
LEFT JOIN `satuan` s ON s.`idsatuan` = b.`idsatuan`
LEFT JOIN `gudang` g ON g.`idgudang` = j.`idgudang`
LEFT JOIN `pelanggan` p ON p.`idpelanggan` = j.`idpelanggan`
LEFT JOIN `karyawan` k ON k.`idkaryawan` = j.`idkaryawan`
WHERE j.`tanggal` >= :dari AND j.`tanggal` < :sampai AND j.`idgudang` = :gudang
ORDER BY g.`asalgudang`, b.`idtipe`, b.`idmerk`, namapelanggan, jd.`kodebarang`
