-- The header of a saved payment or receipt, locked, with its posting state.
SELECT d.`posting`, d.`posting_ak`, d.`nojurnal`
FROM {Tabel} d
WHERE d.{KunciDok} = :id
FOR UPDATE
