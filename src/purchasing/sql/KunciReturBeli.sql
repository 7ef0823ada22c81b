-- A purchase return's header, locked for the rest of the transaction: its purchase
-- and whether it is posted (NULL, as the column's default, is unposted).
SELECT `nofaktur`, IFNULL(`posting`, 0) AS posting
FROM `returbeli`
WHERE `noreturbeli` = :noreturbeli
FOR UPDATE
