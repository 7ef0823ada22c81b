-- A stored sale's header with the names the entry window shows.
SELECT j.*, tr.`termin` AS namatermin, k.`nama` AS namakaryawan, p.`nama` AS namapelanggan,
       p.`idharga`, p.`alamat`, IFNULL(p.`totalpoin`, 0) AS totalpoin, g.`asalgudang`
FROM `jual` j
LEFT JOIN `termin` tr ON tr.`idtermin` = j.`idtermin`
LEFT JOIN `karyawan` k ON k.`idkaryawan` = j.`idkaryawan`
LEFT JOIN `pelanggan` p ON p.`idpelanggan` = j.`idpelanggan`
LEFT JOIN `gudang` g ON g.`idgudang` = j.`idgudang`
WHERE j.`nonota` = :nonota
