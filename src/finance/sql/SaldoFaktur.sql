-- The credit invoices of one party, or one invoice, with what is left to pay.
-- Balances are never stored: total less every allocation of every payment or
-- receipt, posted or not. Cash-term invoices (term 1) are never open.
-- {Faktur} is `beli` or `jual`, {Kunci} its key, {Pihak} the party column,
-- {Alokasi} the allocation table and {Angkut} the freight term of purchases.
-- Optional: invoices dated :dari..:sampai, and those due before :batas.
SELECT f.{Kunci} AS faktur,
       f.`nonota` AS nonota,
       f.`nofaktur` AS nofaktur,
       f.`tanggal`,
       f.`jatuhtempo`,
       f.{Pihak} AS idpihak,
       IFNULL(f.`subtotal` - f.`disknominal` - f.`disknilai` - f.`diskabcnominal` + f.`pajaknominal` {Angkut}, 0) AS total,
       IFNULL(SUM(a.`saldo`), 0) AS terbayar,
       IFNULL(f.`subtotal` - f.`disknominal` - f.`disknilai` - f.`diskabcnominal` + f.`pajaknominal` {Angkut}, 0)
         - IFNULL(SUM(a.`saldo`), 0) AS sisa,
       DATEDIFF(CURRENT_DATE(), f.`jatuhtempo`) AS bataswaktu
FROM {Faktur} f
LEFT JOIN {Alokasi} a ON a.{Kunci} = f.{Kunci}
WHERE f.`idtermin` <> 1
  AND (:semua = 1 OR f.{Pihak} = :pihak)
  AND (:faktur IS NULL OR f.{Kunci} = :faktur)
  AND (:dari IS NULL OR (f.`tanggal` >= :dari AND f.`tanggal` < :sampai + INTERVAL 1 DAY))
  AND (:batas IS NULL OR f.`jatuhtempo` < :batas)
GROUP BY f.{Kunci}
HAVING (:lunas = 1 OR sisa <> 0)
ORDER BY f.`jatuhtempo`, f.{Kunci}
