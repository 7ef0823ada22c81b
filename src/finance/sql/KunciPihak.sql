-- The party row of a credit check, locked until the document's save ends.
-- {Tabel} is `supplier` or `pelanggan`, {Pihak} its key, {Batas} its limit column.
SELECT `nama`, IFNULL({Batas}, 0) AS batas
FROM {Tabel}
WHERE {Pihak} = :pihak
FOR UPDATE
