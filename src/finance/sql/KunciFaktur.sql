-- The invoices a payment or receipt refers to, locked in ascending key order
-- before anything else of the save, with what the save needs to check them.
-- {Daftar} is a list of literals.
SELECT f.{Kunci} AS faktur,
       f.{Pihak} AS idpihak,
       f.`idtermin`,
       IFNULL(f.`subtotal` - f.`disknominal` - f.`disknilai` - f.`diskabcnominal` + f.`pajaknominal` {Angkut}, 0) AS total
FROM {Faktur} f
WHERE f.{Kunci} IN ({Daftar})
ORDER BY f.{Kunci}
FOR UPDATE
