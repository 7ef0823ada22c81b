-- A purchase's header, locked for the rest of the transaction, with what its
-- actions check: posting, a return or payment of it, trade-in lines.
SELECT `posting`, IFNULL(`retur`, 0) AS retur, IFNULL(`pembayaran`, 0) AS pembayaran,
       EXISTS (SELECT 1 FROM `belidetail` WHERE `nofaktur` = :nofaktur AND `status` = 'TT') AS tt
FROM `beli`
WHERE `nofaktur` = :nofaktur
FOR UPDATE
