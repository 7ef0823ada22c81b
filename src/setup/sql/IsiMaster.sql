SET FOREIGN_KEY_CHECKS=0;
-- Sample master data: none is shipped; the seed rows of the reset are all a new store needs.
SET FOREIGN_KEY_CHECKS=1;
