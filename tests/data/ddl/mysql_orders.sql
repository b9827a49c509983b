create table `orders` (
`id` int not null  AUTO_INCREMENT,
`note` varchar(20) DEFAULT 'x' ,
CONSTRAINT pk_orders PRIMARY KEY(`id`)
) default charset utf8mb4 COLLATE utf8mb4_general_ci
