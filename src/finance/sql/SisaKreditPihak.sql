-- A party's open credit: its credit documents (term other than 1) at their total
-- without freight less every allocation to them, as kept per party by the
-- invoices' and allocations' triggers; the document being edited (:kecuali) is
-- left out by its own open amount, its new total replaces it.
SELECT IFNULL((SELECT k.`sisa` FROM {SaldoKredit} k WHERE k.{Pihak} = :pihak), 0)
     - IFNULL((SELECT IFNULL(f.`subtotal` - f.`disknominal` - f.`disknilai` - f.`diskabcnominal`
                             + f.`pajaknominal`, 0)
                      - IFNULL((SELECT SUM(a.`saldo`) FROM {Alokasi} a WHERE a.{Kunci} = f.{Kunci}), 0)
               FROM {Faktur} f
               WHERE f.{Kunci} = :kecuali AND f.{Pihak} = :pihak AND f.`idtermin` <> 1), 0) AS sisa
