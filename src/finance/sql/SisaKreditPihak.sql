-- A party's open credit: its credit documents (term other than 1) at their total
-- without freight, each once, less every allocation to them, each once; the
-- document being edited (:kecuali) is left out, its new total replaces it.
SELECT IFNULL((SELECT SUM(f.`subtotal` - f.`disknominal` - f.`disknilai` - f.`diskabcnominal` + f.`pajaknominal`)
               FROM {Faktur} f
               WHERE f.{Pihak} = :pihak AND f.`idtermin` <> 1 AND f.{Kunci} <> :kecuali), 0)
     - IFNULL((SELECT SUM(a.`saldo`)
               FROM {Alokasi} a
               JOIN {Faktur} f ON f.{Kunci} = a.{Kunci}
               WHERE f.{Pihak} = :pihak AND f.`idtermin` <> 1 AND f.{Kunci} <> :kecuali), 0) AS sisa
