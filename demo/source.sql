-- Sample source schema for the demo: customers and two years of orders with the usual awkward
-- values (quotes, non-ASCII text, NULLs, fractional seconds, exact decimals).
CREATE DATABASE demo_src CHARACTER SET utf8mb4;
CREATE DATABASE demo_dst CHARACTER SET utf8mb4;
CREATE DATABASE demo_all CHARACTER SET utf8mb4;
USE demo_src;
CREATE TABLE customers (
  id INT PRIMARY KEY,
  name VARCHAR(100) NOT NULL,
  email VARCHAR(120),
  joined DATETIME(3),
  balance DECIMAL(14,2) DEFAULT 0,
  KEY customers_email (email)
);
INSERT INTO customers
SELECT seq,
       CASE seq % 4 WHEN 0 THEN CONCAT('O''Brien ', seq) WHEN 1 THEN CONCAT('Zoë ☕ ', seq)
                    WHEN 2 THEN CONCAT('Smith, "Jr." ', seq) ELSE CONCAT('Müller ', seq) END,
       IF(seq % 10 = 0, NULL, CONCAT('c', seq, '@example.com')),
       TIMESTAMP('2020-01-01 00:00:00') + INTERVAL seq * 3607 SECOND + INTERVAL (seq % 1000) * 1000 MICROSECOND,
       (seq * 7919 % 1000000) / 100
FROM seq_1_to_5000;
CREATE TABLE orders_2023 (
  id BIGINT PRIMARY KEY,
  customer_id INT NOT NULL,
  ordered_at DATE,
  amount DECIMAL(18,4),
  note TEXT
);
CREATE TABLE orders_2024 LIKE orders_2023;
INSERT INTO orders_2023
SELECT seq, 1 + seq % 5000, DATE('2023-01-01') + INTERVAL seq % 365 DAY, (seq * 104729 % 10000000) / 10000,
       IF(seq % 7 = 0, NULL, CONCAT('line 1', CHAR(10), 'line 2 ''', seq, ''''))
FROM seq_1_to_12000;
INSERT INTO orders_2024
SELECT 100000 + seq, 1 + seq % 5000, DATE('2024-01-01') + INTERVAL seq % 366 DAY, (seq * 15485863 % 10000000) / 10000,
       IF(seq % 5 = 0, NULL, CONCAT('gift ', seq))
FROM seq_1_to_9000;

-- Targets of the one-table sessions (the many-to-many session creates its tables in demo_all).
USE demo_dst;
CREATE TABLE customers LIKE demo_src.customers;
CREATE TABLE orders_all LIKE demo_src.orders_2023;
CREATE TABLE customer_totals (customer_id INT PRIMARY KEY, orders INT, total DECIMAL(20,4));
